# Subsystem 2, logon identity, added to the database library: which logon identity is at work
# and what the administrator's choice of recognising users permits.
target_sources(ordanix_db PRIVATE
  source/UWindowsLoginUser.cpp)

ordanix_test(ordanix_login_tests DATABASE
  SOURCES
    tests/login/UWindowsLoginUser_test.cpp
    tests/settings/SettingsTestSupport.cpp
    tests/db/DBTestSupport.cpp
  LINKS ordanix_db Qt6::Network)
