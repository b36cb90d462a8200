# Subsystem 2, start-up part, added to the database library: program-wide settings, the
# connection file, the computer identity, the settings rows, the process-wide globals, the error
# reporter and the database start-up.
target_sources(ordanix_db PRIVATE
  source/UIniFile.cpp
  source/USettings.cpp
  source/UDatabase.cpp
  source/UDBConnectionFile.cpp
  source/UDB_Settings.cpp
  source/UDB_Synchronize.cpp
  source/ULocalSettings.cpp
  source/UOrdanixGlobals.cpp)

ordanix_test(ordanix_db_startup_tests DATABASE
  SOURCES
    tests/db_startup/UIniFile_test.cpp
    tests/db_startup/USettings_test.cpp
    tests/db_startup/UDatabase_test.cpp
    tests/db_startup/UDatabaseStartup_test.cpp
    tests/db_startup/UDB_Settings_test.cpp
    tests/db_startup/UOrdanixGlobals_test.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db Qt6::Network)

ordanix_benchmark(ordanix_db_startup_bench
  SOURCES bench/db_startup/DBStartup_bench.cpp
  LINKS ordanix_db)
if(TARGET ordanix_db_startup_bench)
  # The database scripts, when ORDANIX_RESOURCES does not name them.
  target_compile_definitions(ordanix_db_startup_bench PRIVATE
    ORDANIX_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
endif()
