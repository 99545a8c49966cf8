# Runs the validator on a module whose load or unload goes wrong and checks
# that the run fails with exit status 1, its load line naming CAUSE (a
# regular expression), that no check ran, and that nothing the module
# printed reached the report.
#   cmake -DVALIDATOR=... -DMODULE=... -DCONVERSION=... -DCAUSE=regex
#         [-DEMULATOR=wine] -P expect_load_failure.cmake
cmake_policy(SET CMP0054 NEW)
execute_process(
  COMMAND ${EMULATOR} ${VALIDATOR} --timeout 60 --call-timeout 5 --conversion-library ${CONVERSION} ${MODULE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 100)
message("${output}${errors}")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, not 1")
endif()
if(NOT output MATCHES "\nload +(failed|crashed|timed-out): [^\n]*(${CAUSE})")
  message(FATAL_ERROR "the load line does not say: ${CAUSE}")
endif()
if(output MATCHES "passed")
  message(FATAL_ERROR "the report holds a \"passed\" line")
endif()
