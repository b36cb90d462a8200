# Test executables: one per library, run by CTest. The test mains and the local test servers
# are built in tests/support.

set(ORDANIX_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/lsan.supp")
# Every test program runs through this script, which runs a program once more only when every
# test passed and LeakSanitizer's own crash at exit was the sole fault.
set(ORDANIX_TEST_RUNNER "${PROJECT_SOURCE_DIR}/scripts/run-test-program.sh")

# The tests' shared precompiled header: the libraries' headers and GoogleTest.
ordanix_pch_target(ordanix_test_pch HEADERS ${ORDANIX_PCH_HEADERS} <gtest/gtest.h>
  LINKS Qt6::Core GTest::gtest)

# How long each test executable runs, in seconds on two cores (tests/test-times.txt). CTest
# starts the longest entries first (their COST), so that the last minutes of a run do not wait
# on one long executable while the other cores are idle; shards share their executable's time.
file(STRINGS "${PROJECT_SOURCE_DIR}/tests/test-times.txt" _ordanix_times REGEX "^[a-z]")
foreach(_line IN LISTS _ordanix_times)
  if(_line MATCHES "^([a-z0-9_]+)[ \t]+([0-9]+)")
    set_property(GLOBAL PROPERTY ORDANIX_TEST_TIME_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()

# ordanix_test(name [WIDGETS] [DATABASE] [SHARDS n] [TIMEOUT s] SOURCES ... LINKS ... [LABELS ...])
# WIDGETS gives the test a QApplication instead of a QGuiApplication. DATABASE marks tests
# that load the Firebird engine in-process: leak detection cannot run there (the engine
# crashes LeakSanitizer at exit), address and undefined-behaviour checks still do. SHARDS runs
# the executable as n CTest entries, each with every n-th test, so that a large library's
# tests still spread over the cores.
function(ordanix_test name)
  if(NOT ORDANIX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "WIDGETS;DATABASE" "TIMEOUT;SHARDS" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE ordanix_test_main_widgets ${ARG_LINKS})
  else()
    target_link_libraries(${name} PRIVATE ordanix_test_main ${ARG_LINKS})
  endif()
  target_compile_definitions(${name} PRIVATE
    ORDANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORDANIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_precompile_headers(${name} REUSE_FROM ordanix_test_pch)
  ordanix_defaults(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set(env "QT_QPA_PLATFORM=offscreen" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
          "ORDANIX_RESOURCES=${ORDANIX_OUTPUT_DIR}/resources" "ORDANIX_AUDIO=recording")
  if(ARG_DATABASE)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  else()
    list(APPEND env "LSAN_OPTIONS=suppressions=${ORDANIX_LSAN_SUPPRESSIONS}:print_suppressions=0")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  # A test not in the table gets no COST, and CTest orders it by the times it measured itself.
  get_property(time GLOBAL PROPERTY ORDANIX_TEST_TIME_${name})
  if(NOT time)
    set(time 0)
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${ORDANIX_TEST_RUNNER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT}
                                            LABELS "${ARG_LABELS}" COST ${time})
    return()
  endif()
  math(EXPR time "(${time} + ${ARG_SHARDS} - 1) / ${ARG_SHARDS}")
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${ORDANIX_TEST_RUNNER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name}/${shard} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}" COST ${time})
  endforeach()
endfunction()

# ordanix_test_fixtures(name SOURCES ... LINKS ...): the shared fixtures of one library's
# tests (and benchmarks), as a small static library.
function(ordanix_test_fixtures name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    ORDANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORDANIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_precompile_headers(${name} REUSE_FROM ordanix_test_pch)
  ordanix_defaults(${name})
endfunction()
