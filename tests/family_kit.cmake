# The kit with a second family: a module built by dovrel_add_family_module
# from tests/second_family, loaded at run time beside the tests.
dovrel_add_family_module(TARGET second_family NAME Resist
                         FAMILY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/second_family
                         DESCRIPTION "Resistance module")
dovrel_add_test(family_kit_tests family_kit_test.cpp family_modules.cpp)
add_dependencies(family_kit_tests second_family unitconv)
# A family whose element has memory (tests/inductor_family), for the step's
# call patterns.
dovrel_add_family_module(TARGET inductor_family NAME Induct
                         FAMILY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/inductor_family
                         DESCRIPTION "Inductor module")
target_sources(family_kit_tests PRIVATE integrating_step_test.cpp)
add_dependencies(family_kit_tests inductor_family)
# What dovrel_add_family_module refuses. The refusals are the same for
# every target; the test runs in the plain native build.
if(NOT WIN32 AND NOT CMAKE_C_FLAGS MATCHES "-fsanitize")
  add_test(NAME module_refusals
    COMMAND ${CMAKE_COMMAND} -DKIT_DIR=${DOVREL_KIT_DIR} -DINCLUDE_DIR=${DOVREL_INCLUDE_DIR}
            -DWORK_DIR=${CMAKE_BINARY_DIR}/module-refusals -DGENERATOR=${CMAKE_GENERATOR}
            -DC_COMPILER=${CMAKE_C_COMPILER} -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
            -P ${CMAKE_CURRENT_LIST_DIR}/module_refusals/run.cmake)
  set_tests_properties(module_refusals PROPERTIES TIMEOUT 600)
endif()
