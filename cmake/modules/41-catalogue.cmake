# The semio catalogue and symbol packages, in the symbol library; the case-insensitive file
# lookup in the foundation.
target_sources(ordanix_foundation PRIVATE source/utils/UFileLookup.cpp)
target_sources(ordanix_symbols PRIVATE source/USemios.cpp source/USemioPackage.cpp)
target_link_libraries(ordanix_symbols PRIVATE PkgConfig::ZLIB)

ordanix_test(ordanix_catalogue_tests
  SOURCES
    tests/catalogue/UFileLookup_test.cpp
    tests/catalogue/USemios_test.cpp
    tests/catalogue/USemioPackage_test.cpp
    tests/catalogue/USemioSets_test.cpp
  LINKS ordanix_symbols)

ordanix_benchmark(ordanix_catalogue_bench
  SOURCES bench/SemioCatalogue_bench.cpp
  LINKS ordanix_symbols)
