# Subsystem 5, sheet model: the sheet base and list, the semiosheet with its items and text
# form, the item codes and extended properties, the clock and timer colour sets, and the
# database store of semiosheets.
ordanix_library(ordanix_sheets
  SOURCES
    source/drawing/USemioClockColors.cpp
    source/UExtraInfoEx.cpp
    source/USheetList.cpp
    source/USemioSheetItem.cpp
    source/USemioSheet.cpp
    source/USheetDBRecords.cpp
    source/USemioSheetDBStore.cpp
  LINKS ordanix_foundation ordanix_foundation_graphics ordanix_platform_graphics
        ordanix_platform_i18n ordanix_symbols ordanix_db Qt6::Core Qt6::Gui)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_sheets)

ordanix_test(ordanix_sheets_tests DATABASE
  SOURCES
    tests/sheets/USemioClockColors_test.cpp
    tests/sheets/UExtraInfoEx_test.cpp
    tests/sheets/USheetList_test.cpp
    tests/sheets/USemioSheetItem_test.cpp
    tests/sheets/USemioSheet_test.cpp
    tests/sheets/USemioSheetText_test.cpp
    tests/sheets/USemioSheetDBStore_test.cpp
    tests/sheets/USheetDBRecords_test.cpp
    tests/sheets/SheetTestSupport.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_sheets Qt6::Network)

ordanix_benchmark(ordanix_sheets_bench
  SOURCES bench/sheets/SemioSheetText_bench.cpp tests/sheets/SheetTestSupport.cpp
  LINKS ordanix_sheets)
