# Structured exception frames (__try/__except) for the Windows build. GCC
# does not implement them; clang does for the mingw-w64 target, so the few
# C files that need them are compiled by clang and linked as objects.
function(dovrel_add_seh_object target source)
  if(NOT WIN32)
    return()
  endif()
  find_program(DOVREL_CLANG clang REQUIRED)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.obj)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${DOVREL_CLANG} --target=x86_64-w64-mingw32 -fms-extensions -O2 -Wall -Wextra -Werror
            -I${DOVREL_INCLUDE_DIR} -I${DOVREL_KIT_DIR}
            -c ${source} -o ${object}
    DEPENDS ${source}
    COMMENT "Compiling ${source} with structured exception handling"
    VERBATIM)
  target_sources(${target} PRIVATE ${object})
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
endfunction()
