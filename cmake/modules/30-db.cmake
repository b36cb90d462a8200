# Subsystem 2, database part: the database interface, users and rights, the replication log,
# the connection record and the database scripts (resources/DBScripts).
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

ordanix_library(ordanix_db
  SOURCES
    source/UOXConnectionInfo.cpp
    source/UOXUserInfo.cpp
    source/URepActions.cpp
    source/UDB_Interface.cpp
  LINKS ordanix_foundation ordanix_platform_db ordanix_platform_i18n Qt6::Core
  PRIVATE_LINKS PkgConfig::SODIUM)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_db)

ordanix_test(ordanix_db_tests DATABASE
  SOURCES
    tests/db/DBTestSupport.cpp
    tests/db/FbDatabase_test.cpp
    tests/db/UOXConnectionInfo_test.cpp
    tests/db/UOXUserInfo_test.cpp
    tests/db/URepActions_test.cpp
    tests/db/UDB_Interface_test.cpp
    tests/db/UDB_Users_test.cpp
    tests/db/UDB_Server_test.cpp
  LINKS ordanix_db Qt6::Network)

ordanix_benchmark(ordanix_db_bench
  SOURCES
    bench/db/DBWrites_bench.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db Qt6::Network)
if(TARGET ordanix_db_bench)
  target_compile_definitions(ordanix_db_bench PRIVATE ORDANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
