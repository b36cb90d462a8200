# Helpers shared by every library, test and benchmark of the project.

set(ORDANIX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wno-missing-field-initializers)

function(ordanix_defaults target)
  target_compile_options(${target} PRIVATE ${ORDANIX_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
                                               QT_NO_CAST_FROM_BYTEARRAY)
  if(ORDANIX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                             -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

set(ORDANIX_PCH_HEADERS <QString> <QByteArray> <QList> <QHash> <QVariant> <memory> <vector>
    <string> <functional> <algorithm>)

# ordanix_pch_target(name HEADERS ... LINKS ...): a precompiled header built once and taken
# by many targets (target_precompile_headers(... REUSE_FROM name)) instead of once per target.
# It is compiled with the flags every target has (ordanix_defaults); the definitions that
# differ between targets (which Qt modules they use) are not read by these headers, so the
# compiler accepts it everywhere (-Winvalid-pch would say otherwise).
function(ordanix_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINKS" ${ARGN})
  set(source "${PROJECT_BINARY_DIR}/generated/${name}.cpp")
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "// The object the shared precompiled header is built with.\n")
  endif()
  add_library(${name} OBJECT "${source}")
  set_target_properties(${name} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  ordanix_defaults(${name})
endfunction()

ordanix_pch_target(ordanix_pch HEADERS ${ORDANIX_PCH_HEADERS} LINKS Qt6::Core)

# ordanix_library(name [WIDGETS] SOURCES ... [LINKS ...] [PRIVATE_LINKS ...])
# One per folder, sources relative to it. A model library may not reach Qt6::Widgets, directly
# or through another library; WIDGETS marks the libraries that hold forms.
function(ordanix_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(TARGET ${name})
    message(FATAL_ERROR "Library ${name} is defined twice; one folder holds one library.")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  target_precompile_headers(${name} REUSE_FROM ordanix_pch)
  ordanix_defaults(${name})
  set_property(TARGET ${name} PROPERTY ORDANIX_WIDGETS ${ARG_WIDGETS})
  set_property(GLOBAL APPEND PROPERTY ORDANIX_LIBRARIES ${name})
endfunction()

# ordanix_benchmark(name SOURCES ... LINKS ...)
function(ordanix_benchmark name)
  if(NOT ORDANIX_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
  target_precompile_headers(${name} REUSE_FROM ordanix_pch)
  ordanix_defaults(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

function(_ordanix_reaches_widgets target out visited)
  if(NOT TARGET ${target})
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  if(target STREQUAL "Qt6::Widgets" OR target STREQUAL "Qt6::PrintSupport")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  _ordanix_direct_links(${target} links)
  foreach(dep IN LISTS links)
    if(dep IN_LIST visited OR NOT TARGET ${dep})
      continue()
    endif()
    list(APPEND visited ${dep})
    _ordanix_reaches_widgets(${dep} hit "${visited}")
    if(hit)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The libraries a target links directly, public and private.
function(_ordanix_direct_links target out)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  # Private links of static libraries appear as $<LINK_ONLY:...>.
  list(TRANSFORM links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
  list(REMOVE_DUPLICATES links)
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# A model library must not include widget headers, even though the Qt include folder would let
# <QtWidgets/...> compile without linking Qt6::Widgets.
function(_ordanix_check_widget_includes lib)
  get_target_property(dir ${lib} SOURCE_DIR)
  file(GLOB headers "${dir}/*.h")
  get_target_property(sources ${lib} SOURCES)
  foreach(file IN LISTS sources headers)
    if(NOT IS_ABSOLUTE "${file}")
      set(file "${dir}/${file}")
    endif()
    if(NOT file MATCHES "\\.(h|cpp)$" OR NOT EXISTS "${file}")
      continue()
    endif()
    file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*<Qt(Widgets|PrintSupport)[/>]")
    if(hits)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${file}")
      message(FATAL_ERROR "Model library ${lib} includes a widget header in ${rel}; "
                          "move that code to a UI library.")
    endif()
  endforeach()
endfunction()

# The library graph points one way: a library links only libraries defined before it, and the
# folders are added in dependency order (platform, foundation, online, db, symbols, drawing,
# sheets, app). Model libraries stay free of widgets so that they can be used and tested
# without them.
function(ordanix_check_layers)
  get_property(libs GLOBAL PROPERTY ORDANIX_LIBRARIES)
  set(index 0)
  foreach(lib IN LISTS libs)
    _ordanix_direct_links(${lib} links)
    foreach(dep IN LISTS links)
      list(FIND libs "${dep}" dep_index)
      if(dep_index GREATER_EQUAL index)
        message(FATAL_ERROR "Library ${lib} links ${dep}, which belongs to a later layer; "
                            "reach it through an interface or move the shared part down.")
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
    get_target_property(widgets ${lib} ORDANIX_WIDGETS)
    if(widgets)
      continue()
    endif()
    _ordanix_reaches_widgets(${lib} hit "")
    if(hit)
      message(FATAL_ERROR "Model library ${lib} links Qt Widgets; move its forms to a UI library.")
    endif()
    _ordanix_check_widget_includes(${lib})
  endforeach()
endfunction()

# ordanix_compile_catalogues(target SOURCE_DIR dir OUTPUT_DIR dir)
# Compiles every <lang>/LC_MESSAGES/*.po below SOURCE_DIR into a .mo file below OUTPUT_DIR.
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
