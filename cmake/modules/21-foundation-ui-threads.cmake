# Subsystem 1, widget part of the threads: the progress window and the status window of
# background jobs, added to the foundation UI library.
target_sources(ordanix_foundation_ui PRIVATE
  source/utils/UUtilsFeedback.cpp
  source/forms/UfrmThreadedMessages.cpp)
target_link_libraries(ordanix_foundation_ui PUBLIC ordanix_foundation_threads)

ordanix_test(ordanix_foundation_ui_threads_tests WIDGETS
  SOURCES
    tests/foundation_ui_threads/UUtilsFeedback_test.cpp
    tests/foundation_ui_threads/UfrmThreadedMessages_test.cpp
  LINKS ordanix_foundation_ui Qt6::Test)
