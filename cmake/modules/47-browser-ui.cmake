# Subsystem 3, semio browser forms: the symbol set selection dialog, the browser window and
# the semio details window.
ordanix_library(ordanix_browser_ui WIDGETS
  SOURCES
    source/forms/UfrmSelectSymbolsSets.cpp
    source/forms/UfrmSemioList.cpp
    source/forms/UfrmSemioDetails.cpp
  LINKS ordanix_symbols ordanix_symbols_ui ordanix_sheets ordanix_db ordanix_foundation_ui Qt6::Widgets)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_browser_ui)

ordanix_test(ordanix_browser_ui_tests WIDGETS
  SOURCES
    tests/browser_ui/UfrmSelectSymbolsSets_test.cpp
    tests/browser_ui/UfrmSemioList_test.cpp
    tests/browser_ui/UfrmSemioDetails_test.cpp
  LINKS ordanix_browser_ui Qt6::Test)
