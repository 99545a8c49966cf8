# The module kit in the installed tree, for authors of modules of other
# families: the kit's sources and headers, its resource generators and the
# CMake function that makes a module of them (share/dovrel/modulekit/),
# the file through which find_package(Dovrel CONFIG) offers that function,
# the mingw-w64 toolchain file, and the module author's guide with the
# example resistor module. The
# validator is installed with the host's programs (cmake/package.cmake).
# The kit goes as sources: each module compiles it with its own family
# table, for its own platform.
set(DOVREL_KIT_INSTALL_DIR share/dovrel/modulekit)

install(DIRECTORY ${DOVREL_KIT_DIR}/ DESTINATION ${DOVREL_KIT_INSTALL_DIR}
        PATTERN "__pycache__" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/DovrelModuleKitImport.cmake DESTINATION lib/cmake/Dovrel)
# The toolchain file of the Windows build, beside the kit's CMake function:
# a module author cross-builds with the same compilers as the kit's own.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake DESTINATION ${DOVREL_KIT_INSTALL_DIR}/cmake)

install(FILES ${PROJECT_SOURCE_DIR}/docs/module-guide.md DESTINATION share/doc/dovrel)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/resistor DESTINATION share/doc/dovrel/example)
