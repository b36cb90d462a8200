# Subsystem 2, settings scopes, added to the database library: program-wide settings in the
# database, user settings (in memory and in the database), administrator settings and the proxy
# the program's HTTP clients go through.
target_sources(ordanix_db PRIVATE
  source/USettingsDB.cpp
  source/USettingsUser.cpp
  source/USettingsDBUser.cpp
  source/USettingsAdmin.cpp
  source/USettingsDBAdmin.cpp
  source/UHTTPProxySettings.cpp)
target_link_libraries(ordanix_db PUBLIC ordanix_foundation_graphics ordanix_platform_net)

ordanix_test(ordanix_settings_tests DATABASE
  SOURCES
    tests/settings/SettingsTestSupport.cpp
    tests/settings/USettingsUser_test.cpp
    tests/settings/USettingsDB_test.cpp
    tests/settings/USettingsDBUser_test.cpp
    tests/settings/USettingsDBAdmin_test.cpp
    tests/settings/UHTTPProxySettings_test.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db ordanix_test_httpserver Qt6::Network)

ordanix_benchmark(ordanix_settings_bench
  SOURCES
    bench/settings/SettingsLogin_bench.cpp
    tests/settings/SettingsTestSupport.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db Qt6::Network)
if(TARGET ordanix_settings_bench)
  target_compile_definitions(ordanix_settings_bench PRIVATE ORDANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
