# The kit's build function refuses, with a clear message, a family that
# could not work. Each case: name | family folder | module name | target
# to build (none: the configure must refuse) | what the refusal says.
foreach(case
    "stray_language|stray_language|Stray|refused_resources|texts.tsv:4: language code 5 is none of the module's languages \\(1, 4, 7, 9,")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 family)
  list(GET fields 2 module_name)
  list(GET fields 3 build_target)
  list(GET fields 4 expected)
  add_test(NAME build_refusal_${name}
    COMMAND ${CMAKE_COMMAND}
            -DFAMILY_DIR=${CMAKE_CURRENT_LIST_DIR}/build_refusal/${family} -DMODULE_NAME=${module_name}
            -DBUILD_TARGET=${build_target} "-DEXPECTED=${expected}"
            -DWORK_DIR=${CMAKE_BINARY_DIR}/build-refusal/${name}
            -DKIT_FILE=${DOVREL_KIT_DIR}/cmake/DovrelModuleKit.cmake -DGENERATOR=${CMAKE_GENERATOR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -DC_COMPILER=${CMAKE_C_COMPILER}
            -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
            -P ${CMAKE_CURRENT_LIST_DIR}/build_refusal/run.cmake)
  set_tests_properties(build_refusal_${name} PROPERTIES TIMEOUT 300)
endforeach()
