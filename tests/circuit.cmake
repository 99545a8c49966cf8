# dovrel-host run against ngspice: the circuits of tests/circuit/oracle.py
# in both simulators, node voltages and .meas results within a tolerance
# per circuit. The host loads the capacitor module and the example
# resistor module (host.cmake's) with --module each.
set(circuit_work ${CMAKE_BINARY_DIR}/circuit-oracle)

find_program(DOVREL_NGSPICE ngspice)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(DOVREL_NGSPICE)
  add_test(NAME circuit_oracle
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/circuit/oracle.py ${circuit_work}
                   ${DOVREL_NGSPICE} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:dovrel-host>
                   --module $<TARGET_FILE:dovrel> --module $<TARGET_FILE:host_resistor>)
  set_tests_properties(circuit_oracle PROPERTIES TIMEOUT 600 PASS_REGULAR_EXPRESSION
                       "oracle: all within tolerance")
  if(WIN32)
    set_tests_properties(circuit_oracle PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()

# The netlist's numbers and expressions on their own.
add_executable(circuit_netlist_tests circuit/netlist_test.cpp
               ${PROJECT_SOURCE_DIR}/host/circuit/netlist/number.cpp
               ${PROJECT_SOURCE_DIR}/host/circuit/netlist/expression.cpp)
target_include_directories(circuit_netlist_tests PRIVATE ${PROJECT_SOURCE_DIR}/host/circuit)
target_link_libraries(circuit_netlist_tests PRIVATE GTest::gtest_main)
add_test(NAME circuit_netlist_tests COMMAND circuit_netlist_tests --gtest_brief=1)

# The engine with parts of the test's own in place of a module's.
find_path(CIRCUIT_EIGEN_DIR Eigen/SparseLU PATH_SUFFIXES eigen3 PATHS /usr/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_executable(circuit_engine_tests circuit/engine_test.cpp
               ${PROJECT_SOURCE_DIR}/host/circuit/engine/transient.cpp
               ${PROJECT_SOURCE_DIR}/host/circuit/engine/system.cpp
               ${PROJECT_SOURCE_DIR}/host/circuit/engine/topology.cpp
               ${PROJECT_SOURCE_DIR}/host/circuit/engine/source.cpp
               ${PROJECT_SOURCE_DIR}/host/circuit/netlist/netlist.cpp)
target_include_directories(circuit_engine_tests PRIVATE ${PROJECT_SOURCE_DIR}/host/circuit)
target_include_directories(circuit_engine_tests SYSTEM PRIVATE ${CIRCUIT_EIGEN_DIR})
target_link_libraries(circuit_engine_tests PRIVATE GTest::gtest_main)
add_test(NAME circuit_engine_tests COMMAND circuit_engine_tests --gtest_brief=1)

if(WIN32)
  # Parallel Wine processes can stall the wineserver.
  set_tests_properties(circuit_netlist_tests circuit_engine_tests PROPERTIES RUN_SERIAL TRUE)
endif()
