# Subsystem 3, semio browser list: the list model of one page of semios with thumbnails made
# in the background, and the item delegate that draws thumbnails, titles and favourite stars.
target_sources(ordanix_browser_ui PRIVATE
  source/forms/USemioListModel.cpp
  source/forms/USemioItemDelegate.cpp)
target_link_libraries(ordanix_browser_ui PUBLIC ordanix_browser_thumbs)

ordanix_test(ordanix_browser_thumbs_ui_tests WIDGETS
  SOURCES tests/browser_thumbs_ui/USemioListModel_test.cpp
  LINKS ordanix_browser_ui Qt6::Test)

ordanix_benchmark(ordanix_browser_thumbs_bench
  SOURCES bench/browser_thumbs/SemioBrowser_bench.cpp
  LINKS ordanix_browser_ui)

# The browser on a program folder's library without database or login (screenshots); built
# only when asked for.
add_executable(ordanix_browser_preview EXCLUDE_FROM_ALL tools/BrowserPreview.cpp)
target_link_libraries(ordanix_browser_preview PRIVATE ordanix_browser_ui)
ordanix_defaults(ordanix_browser_preview)
set_target_properties(ordanix_browser_preview PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
