# Subsystem 3, semio browser thumbnails: making a thumbnail from a semio's picture, the cache
# of made thumbnails and the loader that makes them on worker threads.
ordanix_library(ordanix_browser_thumbs
  SOURCES source/USemioThumbnails.cpp source/USemioThumbnailFill.cpp
  LINKS ordanix_symbols ordanix_sheets ordanix_foundation_graphics ordanix_foundation_threads
        Qt6::Core Qt6::Gui)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_browser_thumbs)

ordanix_test(ordanix_browser_thumbs_tests
  SOURCES tests/browser_thumbs/USemioThumbnails_test.cpp
  LINKS ordanix_browser_thumbs)
