# Subsystem 2, forms of the start-up: the connection dialog and the first-run wizard.
ordanix_library(ordanix_db_ui WIDGETS
  SOURCES
    source/forms/UfrmDBConnection.cpp
    source/forms/UfrmWelcomeWizard.cpp
    source/forms/UDatabaseStartupUI.cpp
  LINKS ordanix_db ordanix_foundation_ui Qt6::Widgets Qt6::Network)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_db_ui)

ordanix_test(ordanix_db_ui_tests WIDGETS DATABASE
  SOURCES
    tests/db_ui/UfrmDBConnection_test.cpp
    tests/db_ui/UfrmWelcomeWizard_test.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db_ui Qt6::Network Qt6::Test)
