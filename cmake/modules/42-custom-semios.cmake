# Subsystem 3, custom semios drawn in the semio creator and kept in the database, added to the
# symbol library.
target_sources(ordanix_symbols PRIVATE source/UCustomSemios.cpp source/USemioSettingStoreDB.cpp
  source/USemioCatalogueStartup.cpp)
target_link_libraries(ordanix_symbols PUBLIC ordanix_db)

ordanix_test(ordanix_custom_semios_tests DATABASE
  SOURCES
    tests/custom_semios/UCustomSemios_test.cpp
    tests/custom_semios/USemioSettingStoreDB_test.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_symbols Qt6::Network)
