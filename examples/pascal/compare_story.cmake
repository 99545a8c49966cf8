# Runs the C host and the Pascal host in each of the thirteen languages and
# compares their output byte for byte.
#   cmake -DEMULATOR=... -DC_HOST=... -DPASCAL_HOST=... -DMODULE=... -P compare_story.cmake
foreach(language 1 4 7 9 10 12 13 16 17 22 25 33 57)
  foreach(host C PASCAL)
    execute_process(COMMAND ${EMULATOR} ${${host}_HOST} ${MODULE} ${language}
                    OUTPUT_VARIABLE output_${host} RESULT_VARIABLE status_${host})
    if(NOT status_${host} EQUAL 0)
      message(FATAL_ERROR "language ${language}: the ${host} host ended with ${status_${host}}:\n"
                          "${output_${host}}")
    endif()
  endforeach()
  if(NOT output_C STREQUAL output_PASCAL)
    file(WRITE story-c-${language}.txt "${output_C}")
    file(WRITE story-pascal-${language}.txt "${output_PASCAL}")
    message(FATAL_ERROR "language ${language}: the stories differ "
                        "(story-c-${language}.txt, story-pascal-${language}.txt)")
  endif()
  string(LENGTH "${output_C}" bytes)
  message("language ${language}: the same ${bytes} bytes")
endforeach()
