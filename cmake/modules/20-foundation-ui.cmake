# Subsystem 1, widget part: the program's message, memo and list dialogs, the window routines
# every form calls, and the seam through which modal dialogs are shown (tests replace it).
# Progress windows are added to this library from 21-foundation-ui-threads.cmake.
ordanix_library(ordanix_foundation_ui WIDGETS
  SOURCES
    source/utils/UDialogRunner.cpp
    source/utils/UUtilsWindows.cpp
    source/utils/UUtilsForms.cpp
    source/utils/UButtonRow.cpp
    source/forms/UfrmMemoDlg.cpp
    source/forms/UfrmListBoxDlg.cpp
  LINKS ordanix_foundation ordanix_platform_i18n Qt6::Widgets)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_foundation_ui)

ordanix_test(ordanix_foundation_ui_tests WIDGETS
  SOURCES
    tests/foundation_ui/UDialogRunner_test.cpp
    tests/foundation_ui/UUtilsForms_test.cpp
    tests/foundation_ui/UUtilsWindows_test.cpp
    tests/foundation_ui/UfrmMemoDlg_test.cpp
    tests/foundation_ui/UfrmListBoxDlg_test.cpp
  LINKS ordanix_foundation_ui Qt6::Test)
