# The example resistor module, built from the installed kit alone and
# passed by the installed validator, in both builds. The sanitizer builds
# are not what gets installed: they skip it.
if(NOT CMAKE_C_FLAGS MATCHES "-fsanitize")
  add_test(NAME resistor_example
    COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DWORK_DIR=${CMAKE_BINARY_DIR}/resistor-test -DGENERATOR=${CMAKE_GENERATOR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -DC_COMPILER=${CMAKE_C_COMPILER}
            -DCXX_COMPILER=${CMAKE_CXX_COMPILER} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
            -P ${CMAKE_CURRENT_LIST_DIR}/resistor/run.cmake)
  set_tests_properties(resistor_example PROPERTIES TIMEOUT 1200 RUN_SERIAL TRUE)
endif()
