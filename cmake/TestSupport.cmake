# Test executables: one per library, run by CTest.

set(ORDANIX_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/lsan.supp")

add_library(ordanix_test_main STATIC tests/support/TestMain.cpp)
target_link_libraries(ordanix_test_main PUBLIC ordanix_foundation GTest::gtest GTest::gmock Qt6::Gui)
target_include_directories(ordanix_test_main PUBLIC "${PROJECT_SOURCE_DIR}")
ordanix_defaults(ordanix_test_main)

add_library(ordanix_test_main_widgets STATIC tests/support/TestMain.cpp)
target_compile_definitions(ordanix_test_main_widgets PRIVATE ORDANIX_TEST_WIDGETS)
target_link_libraries(ordanix_test_main_widgets PUBLIC ordanix_foundation GTest::gtest GTest::gmock
                                                       Qt6::Widgets)
target_include_directories(ordanix_test_main_widgets PUBLIC "${PROJECT_SOURCE_DIR}")
ordanix_defaults(ordanix_test_main_widgets)

# ordanix_test(name [WIDGETS] [DATABASE] SOURCES ... LINKS ... [LABELS ...])
# WIDGETS gives the test a QApplication instead of a QGuiApplication. DATABASE marks tests
# that load the Firebird engine in-process: leak detection cannot run there (the engine
# crashes LeakSanitizer at exit), address and undefined-behaviour checks still do.
function(ordanix_test name)
  if(NOT ORDANIX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "WIDGETS;DATABASE" "TIMEOUT" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE ordanix_test_main_widgets ${ARG_LINKS})
  else()
    target_link_libraries(${name} PRIVATE ordanix_test_main ${ARG_LINKS})
  endif()
  target_compile_definitions(${name} PRIVATE
    ORDANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORDANIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  ordanix_defaults(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
          "ORDANIX_RESOURCES=${ORDANIX_OUTPUT_DIR}/resources")
  if(ARG_DATABASE)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  else()
    list(APPEND env "LSAN_OPTIONS=suppressions=${ORDANIX_LSAN_SUPPRESSIONS}:print_suppressions=0")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT}
                                          LABELS "${ARG_LABELS}")
endfunction()
