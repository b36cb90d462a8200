# Desktop integration: one running instance per user and the hand-over of a second start's
# command line to it.
ordanix_library(ordanix_platform_shell
  SOURCES
    platform/shell/SingleInstance.cpp
    platform/shell/QuitOnSignal.cpp
  LINKS Qt6::Core Qt6::Network)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_platform_shell)

if(ORDANIX_TESTS)
  # The second start of the two-process tests.
  add_executable(ordanix_single_instance_sender tests/platform_shell/SingleInstanceSender.cpp)
  target_link_libraries(ordanix_single_instance_sender PRIVATE ordanix_platform_shell)
  ordanix_defaults(ordanix_single_instance_sender)
  set_target_properties(ordanix_single_instance_sender PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
endif()

ordanix_test(ordanix_platform_shell_tests
  SOURCES
    tests/platform_shell/SingleInstance_test.cpp
    tests/platform_shell/QuitOnSignal_test.cpp
  LINKS ordanix_platform_shell)
if(ORDANIX_TESTS)
  add_dependencies(ordanix_platform_shell_tests ordanix_single_instance_sender)
endif()

ordanix_benchmark(ordanix_single_instance_bench
  SOURCES bench/SingleInstance_bench.cpp
  LINKS ordanix_platform_shell)
