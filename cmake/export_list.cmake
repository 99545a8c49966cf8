# The module's .def against the one list of its exports, DOVREL_EXPORTS in
# dovrel/exports.h: the .def is made from the header's lines by
# dovrel_write_def; a build step compiles the names of its EXPORTS section
# against the list as the compiler expands it, and stops the build when
# either holds a name that the other lacks. DOVREL_MODULE_DEF names the
# .def.
file(STRINGS ${DOVREL_MODULE_DEF} def_lines)
set(in_exports FALSE)
set(def_names "")
foreach(line IN LISTS def_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^;")
    continue()
  endif()
  if(line MATCHES "^(LIBRARY|NAME|DESCRIPTION|STACKSIZE|HEAPSIZE|SECTIONS|VERSION)( |$)")
    set(in_exports FALSE)
  elseif(line MATCHES "^EXPORTS( |$)")
    set(in_exports TRUE)
  elseif(in_exports)
    # "name", "name @ordinal", "name=internal": the exported name.
    string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" name "${line}")
    string(APPEND def_names "    \"${name}\",\n")
  endif()
endforeach()
set(generated ${PROJECT_BINARY_DIR}/generated)
get_filename_component(def_file ${DOVREL_MODULE_DEF} NAME)
file(CONFIGURE OUTPUT ${generated}/def_exports.inc
     CONTENT "// The EXPORTS of ${def_file}, generated.\n${def_names}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DOVREL_MODULE_DEF})

add_library(dovrel_export_list_check OBJECT ${CMAKE_CURRENT_LIST_DIR}/export_list_check.cpp)
target_include_directories(dovrel_export_list_check PRIVATE ${PROJECT_SOURCE_DIR}/include ${generated})
