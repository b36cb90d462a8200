# Subsystem 1, model part: identifiers, record base, codecs, text and number helpers.
ordanix_library(ordanix_foundation
  SOURCES
    source/utils/UException.cpp
    source/utils/UAssert.cpp
    source/utils/UDelphi.cpp
    source/utils/UGuoid.cpp
    source/utils/UGuoidFactory.cpp
    source/utils/UGuidID.cpp
    source/utils/UDBObject.cpp
    source/utils/UUtilsStrings.cpp
    source/utils/UStringLogicalComparer.cpp
    source/utils/UDriveInfo.cpp
    source/utils/UTextFiles.cpp
    source/utils/UTempActions.cpp
    source/utils/UUtils.cpp
  LINKS Qt6::Core Qt6::Gui)

ordanix_test(ordanix_foundation_tests
  SOURCES
    tests/foundation/UAssert_test.cpp
    tests/foundation/UDelphi_test.cpp
    tests/foundation/UGuoid_test.cpp
    tests/foundation/UDBObject_test.cpp
    tests/foundation/UUtilsStrings_test.cpp
    tests/foundation/UStringLogicalComparer_test.cpp
    tests/foundation/UTextFiles_test.cpp
    tests/foundation/UTempActions_test.cpp
    tests/foundation/UUtils_test.cpp
  LINKS ordanix_foundation)

ordanix_benchmark(ordanix_foundation_bench
  SOURCES bench/foundation/Foundation_bench.cpp
  LINKS ordanix_foundation)
