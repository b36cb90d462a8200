# Translation: our reader of gettext catalogues, the translation function, the right-to-left
# switch. Catalogues are compiled from .po at build time with msgfmt.
find_program(ORDANIX_MSGFMT msgfmt REQUIRED)

# ordanix_compile_catalogues(target SOURCE_DIR dir OUTPUT_DIR dir)
# Compiles every <lang>/LC_MESSAGES/<domain>.po under SOURCE_DIR into the same place under
# OUTPUT_DIR as <domain>.mo; TARGET builds them all.
function(ordanix_compile_catalogues target)
  cmake_parse_arguments(ARG "" "SOURCE_DIR;OUTPUT_DIR" "" ${ARGN})
  file(GLOB_RECURSE po_files CONFIGURE_DEPENDS "${ARG_SOURCE_DIR}/*/LC_MESSAGES/*.po")
  set(outputs "")
  foreach(po IN LISTS po_files)
    file(RELATIVE_PATH rel "${ARG_SOURCE_DIR}" "${po}")
    string(REGEX REPLACE "\\.po$" ".mo" rel "${rel}")
    set(mo "${ARG_OUTPUT_DIR}/${rel}")
    get_filename_component(mo_dir "${mo}" DIRECTORY)
    add_custom_command(OUTPUT "${mo}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${mo_dir}"
      COMMAND ${ORDANIX_MSGFMT} --check-format --check-header -o "${mo}" "${po}"
      DEPENDS "${po}"
      COMMENT "Compiling catalogue ${rel}"
      VERBATIM)
    list(APPEND outputs "${mo}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

ordanix_compile_catalogues(ordanix_locale
  SOURCE_DIR "${PROJECT_SOURCE_DIR}/resources/locale"
  OUTPUT_DIR "${ORDANIX_OUTPUT_DIR}/resources/locale")

ordanix_library(ordanix_platform_i18n
  SOURCES
    platform/i18n/MoFile.cpp
    platform/i18n/Gettext.cpp
    platform/i18n/BiDi.cpp
    source/utils/languagecodes.cpp
  LINKS ordanix_foundation Qt6::Core Qt6::Gui)
# Whatever links the translation sees the program's catalogues in bin/resources/locale.
add_dependencies(ordanix_platform_i18n ordanix_locale)
set_property(GLOBAL APPEND PROPERTY ORDANIX_PROGRAM_LINKS ordanix_platform_i18n)

if(ORDANIX_TESTS)
  ordanix_compile_catalogues(ordanix_test_locale
    SOURCE_DIR "${PROJECT_SOURCE_DIR}/tests/platform_i18n/locale"
    OUTPUT_DIR "${CMAKE_BINARY_DIR}/tests/locale")
endif()

ordanix_test(ordanix_platform_i18n_tests
  SOURCES
    tests/platform_i18n/MoFile_test.cpp
    tests/platform_i18n/Gettext_test.cpp
    tests/platform_i18n/languagecodes_test.cpp
  LINKS ordanix_platform_i18n)
if(ORDANIX_TESTS)
  add_dependencies(ordanix_platform_i18n_tests ordanix_test_locale)
endif()
