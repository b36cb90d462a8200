# Subsystem 10, base: the internet helpers every online part uses (downloads, posting, the URL
# shortener, text forms of web answers, the e-mail address check, the background downloader).
ordanix_library(ordanix_online_base
  SOURCES
    source/online/UUtilsInternet.cpp
  LINKS ordanix_foundation ordanix_foundation_threads ordanix_platform_net ordanix_platform_i18n Qt6::Core)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_online_base)

ordanix_test(ordanix_online_base_tests
  SOURCES
    tests/online_base/UUtilsInternet_test.cpp
  LINKS ordanix_online_base ordanix_test_httpserver)
