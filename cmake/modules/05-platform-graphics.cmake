# Our 32-bit bitmap, resamplers, picture codecs with size caps, SVG rendering, the metafile
# seam and outline text: the drawing base of every later subsystem.
ordanix_library(ordanix_platform_graphics
  SOURCES
    platform/graphics/Color32.cpp
    platform/graphics/Bitmap32.cpp
    platform/graphics/Resampler.cpp
    platform/graphics/ImageCodec.cpp
    platform/graphics/Metafile.cpp
    platform/graphics/OutlineText.cpp
  LINKS ordanix_foundation Qt6::Gui Qt6::Svg)

ordanix_test(ordanix_platform_graphics_tests
  SOURCES
    tests/platform/graphics/Bitmap32_test.cpp
    tests/platform/graphics/Resampler_test.cpp
    tests/platform/graphics/ImageCodec_test.cpp
    tests/platform/graphics/OutlineText_test.cpp
  LINKS ordanix_platform_graphics)
