# Subsystem 3, symbol library: symbol sets, category groups, categories and composed semios.
# Later units of the library (catalogue, packages, custom semios) add their sources with
# target_sources(ordanix_symbols PRIVATE ...) from their own module files.
ordanix_library(ordanix_symbols
  SOURCES
    source/USymbolSets.cpp
    source/UKeywords.cpp
    source/UCorvaleSemio.cpp
  LINKS ordanix_foundation ordanix_foundation_graphics ordanix_platform_graphics
        ordanix_platform_archive ordanix_platform_i18n Qt6::Core Qt6::Gui)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_symbols)

if(ORDANIX_TESTS)
  ordanix_compile_catalogues(ordanix_symbols_test_locale
    SOURCE_DIR "${PROJECT_SOURCE_DIR}/tests/symbols/locale"
    OUTPUT_DIR "${CMAKE_BINARY_DIR}/tests/symbols/locale")
endif()

ordanix_test(ordanix_symbols_tests
  SOURCES
    tests/symbols/USymbolSets_test.cpp
    tests/symbols/UKeywords_test.cpp
    tests/symbols/UCorvaleSemio_test.cpp
  LINKS ordanix_symbols)
if(ORDANIX_TESTS)
  add_dependencies(ordanix_symbols_tests ordanix_symbols_test_locale)
endif()

ordanix_benchmark(ordanix_symbols_bench
  SOURCES bench/Keywords_bench.cpp
  LINKS ordanix_symbols)

# The category selection dialogs.
ordanix_library(ordanix_symbols_ui WIDGETS
  SOURCES source/UKeywordsDialogs.cpp
  LINKS ordanix_symbols ordanix_foundation_ui Qt6::Widgets)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_symbols_ui)

ordanix_test(ordanix_symbols_ui_tests WIDGETS
  SOURCES tests/symbols_ui/UKeywordsDialogs_test.cpp
  LINKS ordanix_symbols_ui Qt6::Test)
