# Runs the validator with ARGUMENTS (a list) and checks its exit status is
# STATUS and, when given, that its output matches OUTPUT (a regular
# expression).
#   cmake -DVALIDATOR=... "-DARGUMENTS=a;b" -DSTATUS=2 [-DOUTPUT=regex]
#         [-DEMULATOR=wine] -P expect_exit_status.cmake
cmake_policy(SET CMP0054 NEW)
execute_process(COMMAND ${EMULATOR} ${VALIDATOR} ${ARGUMENTS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 200)
message("${output}${errors}")
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, not ${STATUS}")
endif()
if(DEFINED OUTPUT AND NOT "${output}${errors}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "the output does not match ${OUTPUT}")
endif()
