# The kit with a second family: a module built by dovrel_add_family_module
# from tests/second_family, loaded at run time beside the tests.
dovrel_add_family_module(TARGET second_family NAME Resist
                         FAMILY_DIR ${CMAKE_CURRENT_SOURCE_DIR}/second_family
                         DESCRIPTION "Resistance module")
dovrel_add_test(family_kit_tests family_kit_test.cpp)
add_dependencies(family_kit_tests second_family unitconv)
