# Subsystem 1, data part of the foundation library: key/value tables, observers and undo
# snapshots, change tracking, base64 and JSON helpers, integer sets and lists.
target_sources(ordanix_foundation PRIVATE
  source/utils/UIntegerArray.cpp
  source/utils/UIntList.cpp
  source/utils/UObservers.cpp
  source/utils/USnapshot.cpp
  source/utils/UChangeTracker.cpp)

ordanix_test(ordanix_foundation_data_tests
  SOURCES
    tests/foundation/UIntegerArray_test.cpp
    tests/foundation/UIntList_test.cpp
    tests/foundation/UObservers_test.cpp
    tests/foundation/USnapshot_test.cpp
    tests/foundation/UChangeTracker_test.cpp
  LINKS ordanix_foundation)
