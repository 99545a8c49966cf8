# Runs the C host and the Pascal host in each language of the module and
# compares their output byte for byte.
#   cmake -DEMULATOR=... -DC_HOST=... -DPASCAL_HOST=... -DMODULE=... -DLANGUAGES_HEADER=...
#         -P compare_story.cmake
file(READ ${LANGUAGES_HEADER} header)
string(REGEX MATCHALL "X\\([0-9]+, [A-Z]+, " entries "${header}")
set(languages)
foreach(entry ${entries})
  string(REGEX REPLACE "X\\(([0-9]+),.*" "\\1" code "${entry}")
  list(APPEND languages ${code})
endforeach()
list(LENGTH languages count)
if(count LESS 1)
  message(FATAL_ERROR "no languages in ${LANGUAGES_HEADER}")
endif()
foreach(language ${languages})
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
