# Runs the validator and checks what it found: every check ran (of those
# that FILTER picks, when given), exactly the checks in EXPECTED failed
# (none when it is empty; those marked "?" may fail or pass), and the exit
# status is 1 when a required check failed and 0 otherwise. A check that
# crashed or timed out counts as failed.
#   cmake -DVALIDATOR=... -DMODULE=... -DCONVERSION=... -DJSON=...
#         [-DEXPECTED=a;b] [-DFILTER=regex] [-DEMULATOR=wine] [-DTIMEOUT=20]
#         [-DALLOW_SKIPS=ON] [-DHELPER_PID_FILE=path] [-DCALL_TIMEOUT=seconds]
#         [-DFILE_SIZE_LIMIT=blocks] [-DCAUSE=regex] [-DDECLARE=file]
#         -P expect_failures.cmake
cmake_policy(SET CMP0054 NEW)
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 30)
endif()
set(filter_option)
if(ALLOW_SKIPS)
  list(APPEND filter_option --allow-skips)
endif()
if(FILTER)
  list(APPEND filter_option --filter ${FILTER})
endif()
if(CALL_TIMEOUT)
  list(APPEND filter_option --call-timeout ${CALL_TIMEOUT})
endif()
if(DECLARE)
  list(APPEND filter_option --declare ${DECLARE})
endif()
# Under a file size limit (ulimit -f, in the shell's blocks) the validator
# runs through the shell.
set(limit_prefix)
if(FILE_SIZE_LIMIT)
  set(limit_prefix sh -c "ulimit -f ${FILE_SIZE_LIMIT} && exec \"$@\"" sh)
endif()
execute_process(
  COMMAND ${limit_prefix} ${EMULATOR} ${VALIDATOR} --timeout ${TIMEOUT} --json ${JSON} ${filter_option}
          --conversion-library ${CONVERSION} ${MODULE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
# What the failing check must say of its cause.
if(DEFINED CAUSE AND NOT "${output}" MATCHES "${CAUSE}")
  message(FATAL_ERROR "no check names the cause: ${CAUSE}")
endif()

# A check named with a trailing "?" may fail or pass: it sees the fault only
# when a race happens to show it (a scratch buffer shared by threads).
set(required)
set(optional)
foreach(check ${EXPECTED})
  if(check MATCHES "\\?$")
    string(REGEX REPLACE "\\?$" "" check "${check}")
    list(APPEND optional ${check})
  else()
    list(APPEND required ${check})
  endif()
endforeach()
if(required)
  set(wanted_status 1)
else()
  set(wanted_status 0)
endif()
if(NOT status EQUAL wanted_status)
  message(FATAL_ERROR "exit status ${status}, not ${wanted_status}")
endif()

file(READ ${JSON} json)
string(JSON count LENGTH "${json}" checks)
execute_process(COMMAND ${EMULATOR} ${VALIDATOR} --list ${filter_option} OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\n" lines "\n${listing}")
list(LENGTH lines all)
math(EXPR all "${all} - 1")
if(NOT count EQUAL all)
  message(FATAL_ERROR "${count} checks ran, not all ${all}")
endif()
set(failed)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" checks ${i} name)
  string(JSON state GET "${json}" checks ${i} status)
  if(state MATCHES "^(failed|crashed|timed-out)$")
    list(APPEND failed ${name})
  endif()
endforeach()
if(optional)
  list(REMOVE_ITEM failed ${optional})
endif()
list(SORT failed)
set(expected_sorted ${required})
list(SORT expected_sorted)
if(NOT "${failed}" STREQUAL "${expected_sorted}")
  message(FATAL_ERROR "failed: [${failed}], expected: [${expected_sorted}]")
endif()

# A helper process that the module started must have gone with the check.
if(HELPER_PID_FILE AND EXISTS ${HELPER_PID_FILE})
  file(STRINGS ${HELPER_PID_FILE} helper)
  file(REMOVE ${HELPER_PID_FILE})
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
  execute_process(COMMAND kill -0 ${helper} RESULT_VARIABLE alive ERROR_QUIET)
  if(alive EQUAL 0)
    execute_process(COMMAND kill -9 ${helper})
    message(FATAL_ERROR "the module's helper process ${helper} outlived its check")
  endif()
elseif(HELPER_PID_FILE)
  message(FATAL_ERROR "the module started no helper process")
endif()
