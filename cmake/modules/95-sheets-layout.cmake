# Temporary hook of the layout library into the module build; the folder CMakeLists.txt
# files take over once every folder has its own.
add_subdirectory("${PROJECT_SOURCE_DIR}/source/sheets/layout")
add_subdirectory("${PROJECT_SOURCE_DIR}/tests/sheets/layout")
add_subdirectory("${PROJECT_SOURCE_DIR}/bench/sheets/layout")
