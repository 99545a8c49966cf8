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
