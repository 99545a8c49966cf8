# Element construction, step evaluation and operating values, through the
# exports; the message pieces on their own.
dovrel_add_test(simulation_tests element_construction_test.cpp step_evaluation_test.cpp
                operating_values_test.cpp simulation_support.cpp)
dovrel_add_test(simulation_core_tests destruction_text_test.cpp CORE)

# The allocation count replaces the global operator new, which only the
# native build lets the module's calls reach; ThreadSanitizer's run-time
# replaces it itself.
if(NOT WIN32 AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize=thread")
  dovrel_add_test(step_allocation_tests step_allocation_test.cpp)
endif()

# The reference host drives a real transient through the module: with the
# defaults (10µ, no limit) the capacitor charges without destruction; with
# a 50 V limit and a 63.5 V source it is destroyed where the RC charging
# curve crosses 50 V, t = -RC ln(1 - 50/63.5), within 1 %.
add_test(NAME simulate_charges_without_limit COMMAND dovrel-host simulate)
set_tests_properties(simulate_charges_without_limit PROPERTIES
  PASS_REGULAR_EXPRESSION "no destruction within 0.05 s; V reached 9.9[0-9]* V"
  FAIL_REGULAR_EXPRESSION "destroyed")
add_test(NAME simulate_destroyed_by_over_voltage
         COMMAND dovrel-host simulate --max-voltage 50 --source 63.5 --tolerance 1)
set_tests_properties(simulate_destroyed_by_over_voltage PROPERTIES
  PASS_REGULAR_EXPRESSION
  "destroyed  Capacitor Cap1 was destroyed \\(V\\) 5\\.0[0-9]e1; at t = [^\n]*\nRC curve [^\n]*\\(within 1 %\\)")
if(WIN32)
  set_tests_properties(simulate_charges_without_limit simulate_destroyed_by_over_voltage
                       PROPERTIES RUN_SERIAL TRUE)
endif()
