# Subsystem 1, picture part: colours and picture formats, bitmap utilities, symbol picture
# loading and saving, pixel operations and titles, DPI-scaled glyphs, stored bitmaps, view items.
ordanix_library(ordanix_foundation_graphics
  SOURCES
    source/utils/UGraphicsUtils.cpp
    source/utils/UBitmap32Utils.cpp
    source/utils/UBitmap32Ops.cpp
    source/utils/UBitmapUtils.cpp
    source/utils/UOXBitmapInfo.cpp
    source/utils/USemioViewItem.cpp
    source/utils/USemioBackgroundInfo.cpp
    source/USemioViewBase.cpp
    source/utils/UUtilsDPI.cpp
  LINKS ordanix_foundation ordanix_platform_graphics Qt6::Gui Qt6::Svg)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_foundation_graphics)

ordanix_test(ordanix_foundation_graphics_tests
  SOURCES
    tests/foundation_graphics/UGraphicsUtils_test.cpp
    tests/foundation_graphics/UBitmap32Utils_test.cpp
    tests/foundation_graphics/UBitmap32Ops_test.cpp
    tests/foundation_graphics/UBitmapUtils_test.cpp
    tests/foundation_graphics/UOXBitmapInfo_test.cpp
    tests/foundation_graphics/USemioViewItem_test.cpp
    tests/foundation_graphics/UUtilsDPI_test.cpp
  LINKS ordanix_foundation_graphics)

ordanix_benchmark(ordanix_graphics_bench
  SOURCES bench/graphics/Graphics_bench.cpp
  LINKS ordanix_foundation_graphics)
