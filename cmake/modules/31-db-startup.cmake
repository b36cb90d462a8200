# Subsystem 2, start-up part: program-wide settings, the connection file, the computer identity,
# the settings rows, the process-wide globals, the error reporter and the database start-up.
set(ORDANIX_DB_STARTUP_SOURCES
  source/UIniFile.cpp
  source/USettings.cpp)
set(ORDANIX_DB_STARTUP_TESTS
  tests/db_startup/UIniFile_test.cpp
  tests/db_startup/USettings_test.cpp)
set(ORDANIX_DB_STARTUP_LINKS ordanix_foundation ordanix_platform_i18n Qt6::Core)

# The parts that work on the database need the database interface.
if(TARGET ordanix_db)
  list(APPEND ORDANIX_DB_STARTUP_SOURCES
    source/UDatabase.cpp
    source/UDBConnectionFile.cpp
    source/UDB_Settings.cpp
    source/UDB_Synchronize.cpp
    source/ULocalSettings.cpp
    source/UOrdanixGlobals.cpp)
  list(APPEND ORDANIX_DB_STARTUP_TESTS
    tests/db_startup/UDatabase_test.cpp
    tests/db_startup/UDatabaseStartup_test.cpp
    tests/db_startup/UDB_Settings_test.cpp
    tests/db/DBTestSupport.cpp)
  list(PREPEND ORDANIX_DB_STARTUP_LINKS ordanix_db ordanix_platform_db)
endif()

ordanix_library(ordanix_db_startup
  SOURCES ${ORDANIX_DB_STARTUP_SOURCES}
  LINKS ${ORDANIX_DB_STARTUP_LINKS})
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_db_startup)

ordanix_test(ordanix_db_startup_tests DATABASE
  SOURCES ${ORDANIX_DB_STARTUP_TESTS}
  LINKS ordanix_db_startup Qt6::Network)
