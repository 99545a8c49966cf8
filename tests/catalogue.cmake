# The catalogue, the value check and the listing, through the exports and
# a real unitconv; the rounding and the number texts on their own.

# Stand-ins for the value-conversion library (tests/conversion_probe.cpp):
# one with both functions that records what it is handed, and one without
# each function.
function(catalogue_conversion_probe name)
  add_library(${name} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/conversion_probe.cpp)
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  target_compile_definitions(${name} PRIVATE ${ARGN})
endfunction()
catalogue_conversion_probe(conversion_probe)
catalogue_conversion_probe(probe_without_normalise PROBE_WITHOUT_STR_TO_STR_VIX)
catalogue_conversion_probe(probe_without_value PROBE_WITHOUT_STR_VIX_TO_FLOAT)

dovrel_add_test(catalogue_tests catalogue_support.cpp catalogue_test.cpp value_check_test.cpp
                listing_test.cpp)
add_dependencies(catalogue_tests conversion_probe probe_without_normalise probe_without_value)

# The same program in a locale whose decimal separator is ",": natively the
# test switches LC_NUMERIC itself; under Wine the user locale follows the
# process's LC_ALL.
add_test(NAME catalogue_tests_comma_locale
         COMMAND ${CMAKE_COMMAND} -E env LC_ALL=fr_FR.UTF-8 ${CMAKE_CROSSCOMPILING_EMULATOR}
                 $<TARGET_FILE:catalogue_tests> --gtest_brief=1 --gtest_filter=LocaleSeparator.*)
set_tests_properties(catalogue_tests_comma_locale PROPERTIES TIMEOUT 600)
if(WIN32)
  set_tests_properties(catalogue_tests_comma_locale PROPERTIES RUN_SERIAL TRUE)
endif()

dovrel_add_test(catalogue_core_tests e_series_test.cpp decimal_format_test.cpp CORE)
