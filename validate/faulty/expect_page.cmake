# Runs the validator with --html on MODULE (its declarations from
# DECLARE when given), which must pass, and loads the page in Chromium.
#   cmake -DVALIDATOR=... -DMODULE=... -DCONVERSION=... -DPAGE=... [-DDECLARE=...]
#         [-DEMULATOR=wine] [-DALLOW_SKIPS=ON] -P expect_page.cmake
set(options)
set(wanted " 0 failed, 0 skipped")
if(ALLOW_SKIPS)
  # (A sanitizer build skips the memory checks.)
  set(options --allow-skips)
  set(wanted " 0 failed")
endif()
if(DECLARE)
  list(APPEND options --declare ${DECLARE})
endif()
execute_process(COMMAND ${EMULATOR} ${VALIDATOR} --seed 17 --html ${PAGE} ${options}
                        --conversion-library ${CONVERSION} ${MODULE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT status EQUAL 0 OR NOT output MATCHES "${wanted}")
  message(FATAL_ERROR "the module did not pass (exit ${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${PAGE} -P ${CMAKE_CURRENT_LIST_DIR}/check_page.cmake
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the page did not load cleanly")
endif()
