# Firebird access layer: connection, transactions, statements with named parameters, scripts.
find_library(FBCLIENT_LIBRARY NAMES fbclient REQUIRED)
find_path(FBCLIENT_INCLUDE_DIR NAMES firebird/Interface.h REQUIRED)

ordanix_library(ordanix_platform_db
  SOURCES
    platform/db/FbError.cpp
    platform/db/FbDatabase.cpp
    platform/db/FbScript.cpp
  LINKS ordanix_foundation Qt6::Core
  PRIVATE_LINKS ${FBCLIENT_LIBRARY})
target_include_directories(ordanix_platform_db SYSTEM PRIVATE "${FBCLIENT_INCLUDE_DIR}")
