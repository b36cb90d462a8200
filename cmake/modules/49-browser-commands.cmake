# Subsystem 3, semio browser commands: what the commands do to the catalogue, the categories
# and the file system (in the symbol library).
target_sources(ordanix_symbols PRIVATE source/USemioListActions.cpp)

if(TARGET ordanix_browser_tests)
  target_sources(ordanix_browser_tests PRIVATE tests/browser/USemioListActions_test.cpp)
endif()
