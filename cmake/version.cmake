# dovrel/version.h, from the version of project() and nowhere else: the
# module's identity texts, the DLLs' VERSIONINFO and the headers that a
# host compiles against take it from here.
set(DOVREL_GENERATED_INCLUDE ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${DOVREL_GENERATED_INCLUDE}/dovrel/version.h @ONLY)
# Every target of the project (the module, its resource scripts, the
# conversion library, the hosts and the tests) finds it beside the
# headers of include/.
include_directories(${DOVREL_GENERATED_INCLUDE})
install(FILES ${DOVREL_GENERATED_INCLUDE}/dovrel/version.h DESTINATION include/dovrel)
