# The executable and the resources installed beside it.

add_custom_target(ordanix_resources ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/resources"
          "${ORDANIX_OUTPUT_DIR}/resources"
  COMMENT "Copying resources beside the program")

get_property(ORDANIX_PROGRAM_SOURCES GLOBAL PROPERTY ORDANIX_PROGRAM_SOURCES)
get_property(ORDANIX_PROGRAM_LINKS GLOBAL PROPERTY ORDANIX_PROGRAM_LINKS)
add_executable(ordanix source/Ordanix.cpp ${ORDANIX_PROGRAM_SOURCES})
target_link_libraries(ordanix PRIVATE ordanix_foundation ${ORDANIX_PROGRAM_LINKS})
ordanix_defaults(ordanix)
add_dependencies(ordanix ordanix_resources)
