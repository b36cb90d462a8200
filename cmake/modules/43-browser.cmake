# Subsystem 3, semio browser model: the clipboard and drag format for semios, the name
# search (PCRE2 on UTF-16) and the machine translation clients.
pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)
target_sources(ordanix_symbols PRIVATE
  source/USemioDragDrop.cpp
  source/USemioSearch.cpp
  source/USemioCatalogueSource.cpp
  source/UTranslator.cpp)
target_link_libraries(ordanix_symbols PUBLIC ordanix_online_base PRIVATE PkgConfig::PCRE2_16)

if(TARGET ordanix_test_httpserver)
  ordanix_test(ordanix_browser_tests
    SOURCES
      tests/browser/USemioDragDrop_test.cpp
      tests/browser/USemioSearch_test.cpp
      tests/browser/USemioCatalogueSource_test.cpp
      tests/browser/UTranslator_test.cpp
    LINKS ordanix_symbols ordanix_test_httpserver)
endif()

ordanix_benchmark(ordanix_browser_bench
  SOURCES bench/browser/SemioSearch_bench.cpp
  LINKS ordanix_symbols)
