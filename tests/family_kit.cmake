# The kit with a second family: a module built by dovrel_add_family_module
# from tests/second_family, loaded at run time beside the tests.
dovrel_add_family_module(TARGET second_family NAME Resist
                         FAMILY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/second_family
                         DESCRIPTION "Resistance module")
dovrel_add_test(family_kit_tests family_kit_test.cpp)
add_dependencies(family_kit_tests second_family unitconv)
# A family whose element has memory (tests/inductor_family), for the step's
# call patterns.
dovrel_add_family_module(TARGET inductor_family NAME Induct
                         FAMILY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/inductor_family
                         DESCRIPTION "Inductor module")
target_sources(family_kit_tests PRIVATE integrating_step_test.cpp)
add_dependencies(family_kit_tests inductor_family)
