# What `cmake --install` lays out and CPack packs: the public headers, the
# two libraries with their import libraries, a CMake package (Dovrel::headers,
# Dovrel::dovrel, Dovrel::unitconv), natively a pkg-config file, the
# reference host and the validator, the host guide with the example hosts,
# and at the top of the tree the kit's README, the licence and the
# changelog. The version is the project's, from the top CMakeLists.txt.
include(CMakePackageConfigHelpers)

set(DOVREL_CMAKE_DIR lib/cmake/Dovrel)
set(DOVREL_DOC_DIR share/doc/dovrel)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/dovrel DESTINATION include
        FILES_MATCHING PATTERN "*.h")

set_target_properties(dovrel_headers PROPERTIES EXPORT_NAME headers)
install(TARGETS dovrel unitconv dovrel_headers EXPORT DovrelTargets
        RUNTIME DESTINATION bin  # the DLLs
        LIBRARY DESTINATION lib  # the .so files
        ARCHIVE DESTINATION lib  # the GNU import libraries (*.dll.a)
        INCLUDES DESTINATION include)
# The reference host and the validator. They look for the module beside
# themselves: natively bin/ gets links to the libraries in lib/.
install(TARGETS dovrel-host dovrel-validate RUNTIME DESTINATION bin)
if(NOT WIN32)
  # Linked with the run path they keep when installed: nothing to rewrite.
  set_target_properties(dovrel-host dovrel-validate PROPERTIES
    INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  set(links ${PROJECT_BINARY_DIR}/install-links)
  file(MAKE_DIRECTORY ${links})
  foreach(library Dovrel.so unitconv.so)
    file(CREATE_LINK ../lib/${library} ${links}/${library} SYMBOLIC)
    install(FILES ${links}/${library} DESTINATION bin)
  endforeach()
endif()
# The module kit, for building modules of other families, has its install
# rules in cmake/install-modulekit.cmake (its sources under share/dovrel/).

install(EXPORT DovrelTargets NAMESPACE Dovrel:: DESTINATION ${DOVREL_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/DovrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/DovrelConfig.cmake INSTALL_DESTINATION ${DOVREL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/DovrelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/DovrelConfig.cmake ${PROJECT_BINARY_DIR}/DovrelConfigVersion.cmake
        DESTINATION ${DOVREL_CMAKE_DIR})

if(WIN32)
  # Import libraries in the Microsoft format for MSVC hosts, made from the
  # same .def files that fix the DLLs' exports.
  find_program(DOVREL_DLLTOOL NAMES llvm-dlltool x86_64-w64-mingw32-dlltool REQUIRED)
  set(msvc_import_libraries)
  foreach(library Dovrel:${DOVREL_MODULE_DEF} unitconv:${PROJECT_SOURCE_DIR}/unitconv/unitconv.def)
    string(REPLACE ":" ";" library ${library})
    list(GET library 0 name)
    list(GET library 1 def)
    set(output ${PROJECT_BINARY_DIR}/lib/${name}.lib)
    add_custom_command(OUTPUT ${output}
      COMMAND ${DOVREL_DLLTOOL} -m i386:x86-64 -d ${def} -D ${name}.dll -l ${output}
      DEPENDS ${def}
      COMMENT "Making the MSVC import library ${name}.lib"
      VERBATIM)
    list(APPEND msvc_import_libraries ${output})
  endforeach()
  add_custom_target(dovrel_msvc_import_libraries ALL DEPENDS ${msvc_import_libraries})
  install(FILES ${msvc_import_libraries} DESTINATION lib)
else()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/dovrel.pc.in ${PROJECT_BINARY_DIR}/dovrel.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/dovrel.pc DESTINATION lib/pkgconfig)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/docs/host-guide.md DESTINATION ${DOVREL_DOC_DIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/compatibility.md)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/compatibility.md DESTINATION ${DOVREL_DOC_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/examples/host.c ${PROJECT_SOURCE_DIR}/examples/browse.c
        DESTINATION ${DOVREL_DOC_DIR}/example)

# The kit is unpacked into a folder of its own (the archives are that
# folder): what a reader opens first lies at its top.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kit-readme.md.in ${PROJECT_BINARY_DIR}/README.md @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION .)

# Dovrel-<version>-win64.zip, the redistributable kit, and natively
# Dovrel-<version>-linux-<processor>.tar.gz.
set(CPACK_PACKAGE_NAME Dovrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Dovrel)
set(CPACK_STRIP_FILES ON) # the kit without debugging information
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
include(CPack)
