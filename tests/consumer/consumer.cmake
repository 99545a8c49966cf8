# Installs this build into a scratch prefix, then builds and runs the
# consumer project against it with find_package, with the same compiler
# and toolchain; natively also a program built from pkg-config's flags.
set(consumer_work ${CMAKE_BINARY_DIR}/consumer-test)
add_test(NAME consumer_project
  COMMAND ${CMAKE_COMMAND}
          -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}
          -DWORK_DIR=${consumer_work} -DGENERATOR=${CMAKE_GENERATOR}
          -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -DC_COMPILER=${CMAKE_C_COMPILER}
          "-DC_FLAGS=${CMAKE_C_FLAGS}" "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
          -DNATIVE=$<NOT:$<BOOL:${WIN32}>>
          -P ${CMAKE_CURRENT_LIST_DIR}/run.cmake)
set_tests_properties(consumer_project PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
