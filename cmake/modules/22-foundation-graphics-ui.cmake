# Subsystem 1, widget part of the pictures: glyphs on buttons and image controls.
ordanix_library(ordanix_foundation_graphics_ui WIDGETS
  SOURCES
    source/utils/UUtilsDPIWidgets.cpp
  LINKS ordanix_foundation_graphics Qt6::Widgets)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_foundation_graphics_ui)

ordanix_test(ordanix_foundation_graphics_ui_tests WIDGETS
  SOURCES
    tests/foundation_graphics_ui/UUtilsDPIWidgets_test.cpp
  LINKS ordanix_foundation_graphics_ui)
