# Subsystem 1, model part: identifiers, record base, codecs, text and number helpers.
ordanix_library(ordanix_foundation
  SOURCES
    source/utils/UException.cpp
    source/utils/UAssert.cpp
  LINKS Qt6::Core Qt6::Gui)

ordanix_test(ordanix_foundation_tests
  SOURCES
    tests/foundation/UAssert_test.cpp
  LINKS ordanix_foundation)
