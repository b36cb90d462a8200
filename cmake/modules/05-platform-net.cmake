# HTTP on libcurl: TLS verified, cancellable transfers, cookies and the process-wide proxy hook.
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)

ordanix_library(ordanix_platform_net
  SOURCES
    platform/net/HttpClient.cpp
  LINKS ordanix_foundation Qt6::Core
  PRIVATE_LINKS ordanix_platform_i18n PkgConfig::LIBCURL)

if(ORDANIX_TESTS)
  # Certificates of the local HTTPS test servers, made once per build folder.
  set(ORDANIX_TEST_CERT_DIR "${CMAKE_BINARY_DIR}/test-certs")
  add_custom_command(
    OUTPUT "${ORDANIX_TEST_CERT_DIR}/ca.pem" "${ORDANIX_TEST_CERT_DIR}/server.pem"
           "${ORDANIX_TEST_CERT_DIR}/untrusted.pem"
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/make-test-ca.sh" "${ORDANIX_TEST_CERT_DIR}"
    DEPENDS "${PROJECT_SOURCE_DIR}/scripts/make-test-ca.sh"
    COMMENT "Making the test CA and server certificates"
    VERBATIM)
  add_custom_target(ordanix_test_certs DEPENDS "${ORDANIX_TEST_CERT_DIR}/ca.pem")

  # The local web server every online test uses (tests/support/LocalHttpServer.h).
  pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_library(ordanix_test_httpserver STATIC tests/support/LocalHttpServer.cpp)
  target_include_directories(ordanix_test_httpserver PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(ordanix_test_httpserver PUBLIC PkgConfig::CPPHTTPLIB Qt6::Core Threads::Threads)
  target_compile_definitions(ordanix_test_httpserver PRIVATE ORDANIX_TEST_CERT_DIR="${ORDANIX_TEST_CERT_DIR}")
  ordanix_defaults(ordanix_test_httpserver)
  add_dependencies(ordanix_test_httpserver ordanix_test_certs)
endif()

ordanix_test(ordanix_platform_net_tests
  SOURCES
    tests/platform_net/HttpClient_test.cpp
  LINKS ordanix_platform_net ordanix_test_httpserver)

if(TARGET ordanix_test_httpserver)
  ordanix_benchmark(ordanix_platform_net_bench
    SOURCES bench/platform_net/HttpClient_bench.cpp
    LINKS ordanix_platform_net ordanix_test_httpserver)
endif()
