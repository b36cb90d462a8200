# Subsystem 2, the user's work in the database, added to the database library: semiosheets and
# their pictures, semio pages, custom semios and layout templates.
target_sources(ordanix_db PRIVATE source/UDB_Storage.cpp)
target_link_libraries(ordanix_db PUBLIC ordanix_foundation_graphics ordanix_platform_graphics Qt6::Gui)

ordanix_test(ordanix_db_storage_tests DATABASE
  SOURCES
    tests/db_storage/UDB_Storage_test.cpp
    tests/db_storage/StorageTestRecords.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db Qt6::Network)

ordanix_benchmark(ordanix_db_storage_bench
  SOURCES
    bench/db_storage/StorageLists_bench.cpp
    tests/db_storage/StorageTestRecords.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db Qt6::Network)
if(TARGET ordanix_db_storage_bench)
  target_compile_definitions(ordanix_db_storage_bench PRIVATE ORDANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
