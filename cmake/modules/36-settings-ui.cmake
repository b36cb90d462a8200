# Window state of the forms, kept in the settings table per user and computer.
ordanix_library(ordanix_settings_ui WIDGETS
  SOURCES
    source/forms/UDBWdwState.cpp
  LINKS ordanix_db Qt6::Widgets)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_settings_ui)

ordanix_test(ordanix_settings_ui_tests WIDGETS DATABASE
  SOURCES
    tests/settings_ui/UDBWdwState_test.cpp
    tests/settings/SettingsTestSupport.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_settings_ui Qt6::Network)
