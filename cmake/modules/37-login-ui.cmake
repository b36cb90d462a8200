# Subsystem 2, forms of the users: the login, the user dialog and the user manager.
ordanix_library(ordanix_login_ui WIDGETS
  SOURCES
    source/forms/UfrmUserInfo.cpp
    source/forms/UfrmUserLogin.cpp
    source/forms/UfrmUserManager.cpp
  LINKS ordanix_db ordanix_db_ui ordanix_foundation_ui Qt6::Widgets)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_login_ui)

ordanix_test(ordanix_login_ui_tests WIDGETS DATABASE
  SOURCES
    tests/login/LoginTestSupport.cpp
    tests/login/UfrmUserLogin_test.cpp
    tests/login/UfrmUserManager_test.cpp
    tests/settings/SettingsTestSupport.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_login_ui Qt6::Network Qt6::Test)

# The benchmark builds its users with the test fixtures, so it needs the test libraries.
if(ORDANIX_TESTS)
ordanix_benchmark(ordanix_login_bench
  SOURCES
    bench/login/LoginDialog_bench.cpp
    tests/settings/SettingsTestSupport.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_login_ui GTest::gtest Qt6::Network)
if(TARGET ordanix_login_bench)
  target_compile_definitions(ordanix_login_bench PRIVATE
    ORDANIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORDANIX_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
endif()
endif()
