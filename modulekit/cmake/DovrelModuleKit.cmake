# The module kit's build: a component module made of the kit and one
# family folder. Nothing here depends on where the kit lives except
# through two variables, so that a project outside this tree can use it
# from an installed kit:
#   DOVREL_KIT_DIR      the kit's folder (base/, platform/, frame/, ...,
#                       exports/, resources/); defaults to the folder above
#                       this file
#   DOVREL_INCLUDE_DIR  the folder holding dovrel/dovrel.h; defaults to
#                       ../include beside the kit
# Making a module needs Python 3 (the resource generators) and, for
# Windows, clang (the structured exception frames, seh.cmake).
# A value already set (the installed package sets both) is kept.
if(NOT DEFINED DOVREL_KIT_DIR)
  get_filename_component(_dovrel_kit_default ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  set(DOVREL_KIT_DIR ${_dovrel_kit_default} CACHE PATH "The module kit's folder")
endif()
if(NOT DEFINED DOVREL_INCLUDE_DIR)
  get_filename_component(_dovrel_include_default ${DOVREL_KIT_DIR}/../include ABSOLUTE)
  set(DOVREL_INCLUDE_DIR ${_dovrel_include_default} CACHE PATH "The folder holding dovrel/dovrel.h")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/seh.cmake)

# dovrel_add_base_library(): `dovrel_base`, what the kit and the
# value-conversion library share (the floating-point environment switch,
# the decimal separator). Made once; later calls find it.
function(dovrel_add_base_library)
  if(TARGET dovrel_base)
    return()
  endif()
  if(WIN32)
    add_library(dovrel_base STATIC ${DOVREL_KIT_DIR}/base/win32/decimal_separator.cpp)
  else()
    add_library(dovrel_base STATIC ${DOVREL_KIT_DIR}/base/posix/decimal_separator.cpp)
  endif()
  target_include_directories(dovrel_base PUBLIC ${DOVREL_KIT_DIR} ${DOVREL_INCLUDE_DIR})
  set_target_properties(dovrel_base PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# dovrel_read_exports(<variable>): the names of the module's exports, in
# the order of DOVREL_EXPORTS, read from its one list in dovrel/exports.h
# (the lines "X(A, <name>, ...)" of DOVREL_EXPORT_LIST_). A change of the
# header configures again.
function(dovrel_read_exports variable)
  set(header ${DOVREL_INCLUDE_DIR}/dovrel/exports.h)
  file(READ ${header} text)
  # (Its lines end in backslashes, which would escape the separators of
  # the list that file(STRINGS) makes.)
  string(REGEX MATCHALL "\n[ \t]*X\\(A, [A-Za-z_][A-Za-z0-9_]*," entries "${text}")
  set(names)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*X\\(A, ([A-Za-z_][A-Za-z0-9_]*),$" "\\1" name "${entry}")
    list(APPEND names ${name})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "dovrel_read_exports: ${header} lists no export")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# dovrel_write_def(FILE file NAME file-name [WITHOUT export...]): the
# module definition file that exports every export of dovrel/exports.h
# (but those named WITHOUT) from the library NAME.dll. The file is
# rewritten only when it changes.
function(dovrel_write_def)
  cmake_parse_arguments(arg "" "FILE;NAME" "WITHOUT" ${ARGN})
  dovrel_read_exports(names)
  if(arg_WITHOUT)
    list(REMOVE_ITEM names ${arg_WITHOUT})
  endif()
  set(text "; Generated from DOVREL_EXPORTS in dovrel/exports.h.\nLIBRARY ${arg_NAME}.dll\nEXPORTS\n")
  foreach(name IN LISTS names)
    string(APPEND text "    ${name}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${arg_FILE} CONTENT "${text}" @ONLY)
endfunction()

# dovrel_add_family_module(TARGET target NAME file-name FAMILY_DIR dir
#                          [DESCRIPTION text] [DEF file] [CORE_LIBRARY target])
# Makes the module `target`: NAME.dll on Windows (the exports named by the
# .def file, the family's texts as a STRINGTABLE and its pictures as
# BITMAP resources, VERSIONINFO from DESCRIPTION and the project's
# version, the C and C++ run-time linked in, the structured exception
# frames built by clang), NAME.so elsewhere (the same texts and pictures
# as generated tables). FAMILY_DIR holds the family's sources (*.cpp, one
# of which defines the family table, modulekit/family.h) and its data
# files texts.tsv and bitmaps.txt.
# NAME is a file stem whose NAME.dll has at most 10 characters; the
# family table's pins and text offsets are checked as it compiles
# (family.h). DEF defaults to every export of dovrel/exports.h under
# NAME.dll (dovrel_write_def); the target's property DOVREL_DEF_FILE names it.
# CORE_LIBRARY also makes a static library of the same objects, for tests
# of the module's inner pieces. `target_objects` is the object library
# behind both.
function(dovrel_add_family_module)
  cmake_parse_arguments(arg "" "TARGET;NAME;FAMILY_DIR;DESCRIPTION;DEF;CORE_LIBRARY" "" ${ARGN})
  # A word too many is most often a NAME with a blank, not quoted.
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dovrel_add_family_module: unexpected arguments \"${arg_UNPARSED_ARGUMENTS}\" "
                        "(a NAME is one file stem, without blanks)")
  endif()
  foreach(required TARGET NAME FAMILY_DIR)
    if(NOT arg_${required})
      message(FATAL_ERROR "dovrel_add_family_module: ${required} is missing")
    endif()
  endforeach()
  # Looked for here, not when the kit is included: a project that only
  # hosts modules needs neither.
  if(NOT TARGET Python3::Interpreter)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
  endif()
  set(kit ${DOVREL_KIT_DIR})
  # NAME is a file stem, and the error texts name the module: "0101;",
  # NAME.dll and the longest condition (30 units) fill the host's 46-unit
  # buffer with its zero, so a longer name would cut the end of every such
  # text.
  get_target_property(python Python3::Interpreter LOCATION)
  execute_process(COMMAND ${python} ${kit}/resources/check_module_name.py "${arg_NAME}"
                  RESULT_VARIABLE name_refused ERROR_VARIABLE name_reason
                  ERROR_STRIP_TRAILING_WHITESPACE)
  if(name_refused)
    message(FATAL_ERROR "dovrel_add_family_module: ${name_reason}")
  endif()
  get_filename_component(family ${arg_FAMILY_DIR} ABSOLUTE)
  if(NOT arg_DESCRIPTION)
    set(arg_DESCRIPTION ${arg_NAME})
  endif()
  if(NOT TARGET Threads::Threads)
    find_package(Threads REQUIRED)
  endif()
  set(target ${arg_TARGET})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_generated)
  dovrel_add_base_library()
  if(NOT arg_DEF)
    # Every export of the contract under the module's own library name.
    set(arg_DEF ${generated}/${arg_NAME}.def)
    dovrel_write_def(FILE ${arg_DEF} NAME ${arg_NAME})
  endif()

  # The texts and pictures each have one source in the family folder, from
  # which the Windows resource scripts and the native tables are generated.
  add_custom_command(
    OUTPUT ${generated}/texts.rc ${generated}/text_table.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND Python3::Interpreter ${kit}/resources/gen_texts.py
            ${DOVREL_INCLUDE_DIR}/dovrel/languages.h ${family}/texts.tsv
            ${generated}/texts.rc ${generated}/text_table.cpp
    DEPENDS ${family}/texts.tsv ${kit}/resources/gen_texts.py ${kit}/resources/contract_lists.py
            ${DOVREL_INCLUDE_DIR}/dovrel/languages.h
    COMMENT "Generating the string table of ${arg_NAME}"
    VERBATIM)
  # The offsets that the family's texts have in the fallback language,
  # against which the family table's text offsets are checked as it
  # compiles.
  add_custom_command(
    OUTPUT ${generated}/dovrel_family_texts.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND Python3::Interpreter ${kit}/resources/gen_family_texts.py
            ${DOVREL_INCLUDE_DIR}/dovrel/languages.h ${family}/texts.tsv
            ${generated}/dovrel_family_texts.h
    DEPENDS ${family}/texts.tsv ${kit}/resources/gen_family_texts.py ${kit}/resources/gen_texts.py
            ${kit}/resources/contract_lists.py ${DOVREL_INCLUDE_DIR}/dovrel/languages.h
    COMMENT "Listing the texts of ${arg_NAME}"
    VERBATIM)
  # The pictures' .bmp files are written with the script that names them.
  add_custom_command(
    OUTPUT ${generated}/bitmaps.rc ${generated}/bitmap_table.cpp
    COMMAND Python3::Interpreter ${kit}/resources/gen_bitmaps.py ${family}/bitmaps.txt ${generated}
    DEPENDS ${family}/bitmaps.txt ${kit}/resources/gen_bitmaps.py
    COMMENT "Generating the bitmaps of ${arg_NAME}"
    VERBATIM)

  # Each folder's sources are found by their place, so that adding a file
  # to a folder adds it to the module.
  file(GLOB kit_sources CONFIGURE_DEPENDS
    ${kit}/frame/*.cpp ${kit}/text/*.cpp ${kit}/records/*.cpp ${kit}/conversion/*.cpp
    ${kit}/series/*.cpp ${kit}/step/*.cpp ${kit}/values/*.cpp ${kit}/exports/*.cpp)
  file(GLOB family_sources CONFIGURE_DEPENDS ${family}/*.cpp)
  if(WIN32)
    file(GLOB platform_sources CONFIGURE_DEPENDS ${kit}/platform/win32/*.cpp)
  else()
    file(GLOB platform_sources CONFIGURE_DEPENDS ${kit}/platform/posix/*.cpp)
    list(APPEND platform_sources ${generated}/text_table.cpp ${generated}/bitmap_table.cpp)
  endif()

  # What the module's objects need to compile and link.
  add_library(${target}_usage INTERFACE)
  target_include_directories(${target}_usage INTERFACE ${DOVREL_INCLUDE_DIR} ${kit} ${family}
                                                        ${generated})
  target_link_libraries(${target}_usage INTERFACE dovrel_base)
  if(WIN32)
    target_link_libraries(${target}_usage INTERFACE user32 gdi32)
    # The module's frames get the boundary's handler in place of GCC's, which
    # it calls (platform/win32/boundary_handler.cpp).
    target_link_options(${target}_usage INTERFACE -Wl,--wrap=__gxx_personality_seh0)
  else()
    target_link_libraries(${target}_usage INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
  endif()

  # `target`_resources: the generated texts and pictures, made before any
  # object (and alone, to see whether a family's data files are sound).
  add_custom_target(${target}_resources DEPENDS ${generated}/texts.rc ${generated}/text_table.cpp
                                                 ${generated}/bitmaps.rc ${generated}/bitmap_table.cpp
                                                 ${generated}/dovrel_family_texts.h)

  # The family's own sources first: a table that does not build says so
  # before the kit is compiled.
  add_library(${target}_objects OBJECT ${family_sources} ${kit_sources} ${platform_sources})
  add_dependencies(${target}_objects ${target}_resources)
  target_link_libraries(${target}_objects PUBLIC ${target}_usage)
  set_target_properties(${target}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(NOT WIN32)
    # Only the exports are visible outside the shared library (the .def
    # file says so on Windows).
    set_target_properties(${target}_objects PROPERTIES
      CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  target_compile_features(${target}_objects PUBLIC cxx_std_20)
  # The file name that the family table gives its error texts.
  target_compile_definitions(${target}_objects PRIVATE DOVREL_MODULE_FILE_NAME=u\"${arg_NAME}.dll\")
  if(DEFINED DOVREL_EXPORT_BOUNDARY AND NOT DOVREL_EXPORT_BOUNDARY)
    target_compile_definitions(${target}_objects PRIVATE DOVREL_WITHOUT_BOUNDARY)
  endif()

  add_library(${target} SHARED $<TARGET_OBJECTS:${target}_objects>)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${arg_NAME} PREFIX ""
    DOVREL_GENERATED_DIR ${generated} DOVREL_DEF_FILE ${arg_DEF})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${DOVREL_INCLUDE_DIR}>)
  target_link_libraries(${target} PRIVATE ${target}_usage)
  if(WIN32)
    set(DOVREL_MODULE_NAME ${arg_NAME})
    set(DOVREL_MODULE_DESCRIPTION ${arg_DESCRIPTION})
    configure_file(${kit}/resources/version.rc.in ${generated}/version.rc @ONLY)
    target_sources(${target} PRIVATE ${generated}/texts.rc ${generated}/bitmaps.rc
                                     ${generated}/version.rc ${arg_DEF})
    dovrel_add_seh_object(${target} ${kit}/platform/win32/seh_frames.c)
    # The C and C++ run-time inside, so that the DLL imports only system
    # libraries; no "lib" prefix on the import library either.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    set_target_properties(${target} PROPERTIES IMPORT_PREFIX "")
  endif()

  if(arg_CORE_LIBRARY)
    add_library(${arg_CORE_LIBRARY} STATIC $<TARGET_OBJECTS:${target}_objects>)
    target_link_libraries(${arg_CORE_LIBRARY} PUBLIC ${target}_usage)
    dovrel_add_seh_object(${arg_CORE_LIBRARY} ${kit}/platform/win32/seh_frames.c)
  endif()

  # Link-time optimisation across the module's own files: the lock, the
  # state and the checked reads of a solver step then inline into CalCompo
  # (figures in bench/README.md). Left to GCC; the sanitizer builds use
  # clang without it.
  include(CheckIPOSupported)
  check_ipo_supported(RESULT ipo_supported OUTPUT ipo_message LANGUAGES CXX)
  if(ipo_supported AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_target_properties(${target}_objects ${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
    if(arg_CORE_LIBRARY)
      set_target_properties(${arg_CORE_LIBRARY} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
    endif()
  endif()
endfunction()
