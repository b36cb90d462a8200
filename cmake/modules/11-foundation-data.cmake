# Subsystem 1, data part of the foundation library: key/value tables, observers and undo
# snapshots, change tracking, base64 and JSON helpers, integer sets and lists.
target_sources(ordanix_foundation PRIVATE
  source/utils/UIntegerArray.cpp
  source/utils/UIntList.cpp
  source/utils/UObservers.cpp
  source/utils/USnapshot.cpp
  source/utils/UChangeTracker.cpp
  source/utils/UBase64.cpp
  source/utils/UUtilsJSON.cpp
  source/utils/UFastVariant.cpp
  source/utils/UFastKeys.cpp
  source/utils/UFastKeysII.cpp
  source/utils/UFastKeysSS.cpp
  source/utils/UFastKeysVV.cpp
  source/utils/UFastKeysV.cpp
  source/utils/UFastKeysVVV.cpp)

find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(ordanix_foundation PUBLIC nlohmann_json::nlohmann_json)

ordanix_test(ordanix_foundation_data_tests
  SOURCES
    tests/foundation/UIntegerArray_test.cpp
    tests/foundation/UIntList_test.cpp
    tests/foundation/UObservers_test.cpp
    tests/foundation/USnapshot_test.cpp
    tests/foundation/UChangeTracker_test.cpp
    tests/foundation/UBase64_test.cpp
    tests/foundation/UUtilsJSON_test.cpp
    tests/foundation/UFastKeysII_test.cpp
    tests/foundation/UFastKeysSS_test.cpp
    tests/foundation/UFastKeysVV_test.cpp
  LINKS ordanix_foundation)

ordanix_benchmark(ordanix_foundation_data_bench
  SOURCES bench/foundation/FoundationData_bench.cpp
  LINKS ordanix_foundation)
