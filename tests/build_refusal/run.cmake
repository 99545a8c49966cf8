# The kit's refusal of a family that cannot work, as its author meets it:
# cmake -P run.cmake with FAMILY_DIR, MODULE_NAME, BUILD_TARGET, EXPECTED
# (a regular expression), WORK_DIR, KIT_FILE, GENERATOR, TOOLCHAIN,
# C_COMPILER and CXX_COMPILER. Configures the project beside this file on
# that family and builds BUILD_TARGET (none: configuring alone); the
# configure or the build must fail, saying EXPECTED.
file(REMOVE_RECURSE ${WORK_DIR})
set(configure -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK_DIR} -G ${GENERATOR}
    -DKIT_FILE=${KIT_FILE} -DFAMILY_DIR=${FAMILY_DIR} -DMODULE_NAME=${MODULE_NAME})
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
  list(APPEND configure -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${configure}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(result EQUAL 0 AND BUILD_TARGET)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target ${BUILD_TARGET}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the kit built ${MODULE_NAME} from ${FAMILY_DIR}")
endif()
if(NOT "${output}${errors}" MATCHES "${EXPECTED}")
  message(FATAL_ERROR "the refusal does not say \"${EXPECTED}\":\n${output}${errors}")
endif()
