# Runs the validator with --html on MODULE (its declarations from
# DECLARE when given), which must pass, and loads the page in Chromium.
#   cmake -DVALIDATOR=... -DMODULE=... -DCONVERSION=... -DPAGE=... [-DDECLARE=...]
#         [-DEMULATOR=wine] -P expect_page.cmake
set(declare)
if(DECLARE)
  set(declare --declare ${DECLARE})
endif()
execute_process(COMMAND ${EMULATOR} ${VALIDATOR} --seed 17 --html ${PAGE} ${declare}
                        --conversion-library ${CONVERSION} ${MODULE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 0 OR NOT output MATCHES " 0 failed, 0 skipped")
  message(FATAL_ERROR "the module did not pass (exit ${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${PAGE} -P ${CMAKE_CURRENT_LIST_DIR}/check_page.cmake
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the page did not load cleanly")
endif()
