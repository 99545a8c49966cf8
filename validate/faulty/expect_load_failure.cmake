# Runs the validator on a module whose load or unload goes wrong and checks
# that the run fails with exit status 1, its load line naming CAUSE (a
# regular expression), that no check ran, and that nothing the module
# printed reached the report.
# With LOG, the module's own output must reach that file instead.
#   cmake -DVALIDATOR=... -DMODULE=... -DCONVERSION=... -DCAUSE=regex
#         [-DLOG=file] [-DEMULATOR=wine] -P expect_load_failure.cmake
cmake_policy(SET CMP0054 NEW)
set(log_option)
if(LOG)
  file(REMOVE ${LOG})
  set(log_option --module-log ${LOG})
endif()
execute_process(
  COMMAND ${EMULATOR} ${VALIDATOR} --timeout 60 --call-timeout 5 ${log_option} --conversion-library ${CONVERSION} ${MODULE}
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
if(LOG)
  file(READ ${LOG} log LIMIT 200000)
  if(NOT log MATCHES "== load\n(library.exports +passed\n)+")
    message(FATAL_ERROR "the module log does not hold what the module printed")
  endif()
endif()
