# What the kit's build refuses, each with a message that says why, and a
# name with an accent that it builds: cmake -P run.cmake with KIT_DIR,
# INCLUDE_DIR, WORK_DIR, GENERATOR, C_COMPILER and CXX_COMPILER.

# try_module(CASE NAME STRAY_WORD DEFINITIONS EXPECTED): configures and
# builds the module; EXPECTED empty: it must build, else it must fail
# with output matching EXPECTED.
function(try_module case name stray definitions expected)
  set(build ${WORK_DIR}/${case})
  file(REMOVE_RECURSE ${build})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_FUNCTION_LIST_DIR} -B ${build} -G ${GENERATOR}
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=${C_COMPILER}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DDOVREL_KIT_DIR=${KIT_DIR}
            -DDOVREL_INCLUDE_DIR=${INCLUDE_DIR} -DMODULE_NAME=${name} -DSTRAY_WORD=${stray}
            -DFAMILY_DEFINITIONS=${definitions}
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} -j 4
                    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  endif()
  if(expected STREQUAL "")
    if(failed)
      message(FATAL_ERROR "${case}: refused, but should build:\n${output}")
    endif()
  elseif(NOT failed)
    message(FATAL_ERROR "${case}: built, but should be refused")
  elseif(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "${case}: refused without saying \"${expected}\":\n${output}")
  else()
    message(STATUS "${case}: refused")
  endif()
endfunction()

# The file name counts in characters: "Résist.dll" is 10, as the host's
# buffer counts it.
try_module(accented Résist "" "" "")
try_module(seven-characters Resista "" "" "Resista.dll has 11 characters, more than the 10")
try_module(blank "Re sis" "" "" "\"Re sis\" is not a file stem")
try_module(unquoted Re sis "" "unexpected arguments \"sis\"")
try_module(device-name NUL "" "" "\"NUL\" is a device name on Windows")
try_module(three-pins Pins "" THREE_PINS "a family has at most max_pins pins")
try_module(unknown-text Texts "" UNKNOWN_TEXT
           "error_texts_tsv_has_no_english_text_at_this_offset")
try_module(stray-language Stray "" STRAY_LANGUAGE
           "texts.tsv:[0-9]+: language code 5 is none of the module's languages \\(1, 4, 7, 9,")
