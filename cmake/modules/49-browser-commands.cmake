# Subsystem 3, semio browser commands: what the commands do to the catalogue, the categories
# and the file system (in the symbol library), and the pop-up menu that runs them (in the
# browser forms).
target_sources(ordanix_symbols PRIVATE source/USemioListActions.cpp)

target_sources(ordanix_browser_ui PRIVATE source/forms/USemioListCommands.cpp)
target_link_libraries(ordanix_browser_ui PRIVATE ordanix_db ordanix_symbols_ui)

if(TARGET ordanix_browser_tests)
  target_sources(ordanix_browser_tests PRIVATE tests/browser/USemioListActions_test.cpp)
endif()
if(TARGET ordanix_browser_ui_tests)
  target_sources(ordanix_browser_ui_tests PRIVATE tests/browser_ui/USemioListCommands_test.cpp)
  target_link_libraries(ordanix_browser_ui_tests PRIVATE ordanix_db ordanix_symbols_ui)
endif()
