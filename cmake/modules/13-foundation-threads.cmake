# Subsystem 1, threads: the synchronised-call queue, the worker-thread base, the background
# job base with its reports, the process-wide timer and the clocks they wait on.
ordanix_library(ordanix_foundation_threads
  SOURCES
    source/utils/UClock.cpp
    source/utils/USyncQueue.cpp
    source/utils/UThread.cpp
    source/utils/UMessagesThread.cpp
    source/utils/UTimerThread.cpp
  LINKS ordanix_foundation ordanix_platform_i18n Qt6::Core Qt6::Gui
  PRIVATE_LINKS ordanix_platform_net)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_foundation_threads)

ordanix_test(ordanix_foundation_threads_tests
  SOURCES
    tests/foundation_threads/USyncQueue_test.cpp
    tests/foundation_threads/UTimerThread_test.cpp
    tests/foundation_threads/UMessagesThread_test.cpp
  LINKS ordanix_foundation_threads ordanix_test_httpserver)
