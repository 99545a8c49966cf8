# dovrel-host run against ngspice: the circuits of tests/circuit/oracle.py
# in both simulators, node voltages and .meas results within a tolerance
# per circuit. The example resistor module is built beside the netlists,
# where the host finds it by its file stem.
set(circuit_work ${CMAKE_BINARY_DIR}/circuit-oracle)
dovrel_add_family_module(TARGET circuit_resistor NAME Resist
                         FAMILY_DIR ${PROJECT_SOURCE_DIR}/examples/resistor/family
                         DESCRIPTION "Resistor module")
set_target_properties(circuit_resistor PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${circuit_work}
                                                  RUNTIME_OUTPUT_DIRECTORY ${circuit_work})

find_program(DOVREL_NGSPICE ngspice)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(DOVREL_NGSPICE)
  add_test(NAME circuit_oracle
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/circuit/oracle.py ${circuit_work}
                   ${DOVREL_NGSPICE} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:dovrel-host>)
  set_tests_properties(circuit_oracle PROPERTIES TIMEOUT 600 PASS_REGULAR_EXPRESSION
                       "oracle: all within tolerance")
  if(WIN32)
    set_tests_properties(circuit_oracle PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()
add_dependencies(dovrel-host circuit_resistor)
