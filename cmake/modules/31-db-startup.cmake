# Subsystem 2, start-up part: program-wide settings, the connection file, the computer identity,
# the settings rows, the process-wide globals, the error reporter and the database start-up.
ordanix_library(ordanix_db_startup
  SOURCES
    source/UIniFile.cpp
    source/USettings.cpp
  LINKS ordanix_foundation ordanix_platform_i18n Qt6::Core)

ordanix_test(ordanix_db_startup_tests
  SOURCES
    tests/db_startup/UIniFile_test.cpp
    tests/db_startup/USettings_test.cpp
  LINKS ordanix_db_startup)
