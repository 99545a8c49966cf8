# dovrel/try.h in a plain-C host linked to the module, built by each
# compiler this machine has for the target: the project's own (GCC, or
# clang in the sanitizer builds), clang beside GCC (natively as it is, for
# mingw-w64 with -fms-extensions, the __try/__except path), and natively
# once more in strict C99, where <setjmp.h> has no sigsetjmp.

set(try_sources ${CMAKE_CURRENT_LIST_DIR}/try_test.c ${CMAKE_CURRENT_LIST_DIR}/try_other_file.c
                ${CMAKE_CURRENT_LIST_DIR}/try_nesting.c)
set(try_headers ${PROJECT_SOURCE_DIR}/include/dovrel/try.h ${PROJECT_SOURCE_DIR}/include/dovrel/dovrel.h
                ${CMAKE_CURRENT_LIST_DIR}/try_support.h)

# try_test_program(NAME [OBJECTS objects...]): the test program NAME from
# the project's compiler, or from objects compiled elsewhere; its tests.
function(try_test_program name)
  cmake_parse_arguments(arg "" "" "OBJECTS" ${ARGN})
  if(arg_OBJECTS)
    add_executable(${name} ${arg_OBJECTS})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE C)
  else()
    add_executable(${name} ${try_sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/include)
    target_compile_options(${name} PRIVATE -Werror)
  endif()
  target_link_libraries(${name} PRIVATE dovrel Threads::Threads ${CMAKE_DL_LIBS})
  # The second module of the nesting cases lies beside the program.
  add_dependencies(${name} second_family)
  if(CMAKE_CXX_FLAGS MATCHES "sanitize")
    # A module built with the sanitizers needs their C++ run-time too.
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "dovrel_try: all passed"
                                          FAIL_REGULAR_EXPRESSION "FAILED")
  if(WIN32)
    add_test(NAME ${name}_pass_on COMMAND ${name} pass-on)
    set_tests_properties(${name}_pass_on PROPERTIES
      PASS_REGULAR_EXPRESSION "passed on" FAIL_REGULAR_EXPRESSION "FAILED" RUN_SERIAL TRUE)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

try_test_program(try_tests)

if(NOT WIN32)
  try_test_program(try_tests_c99)
  set_target_properties(try_tests_c99 PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
  target_compile_options(try_tests_c99 PRIVATE -pedantic)
endif()

if(NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
  find_program(DOVREL_CLANG clang)
endif()
if(DOVREL_CLANG AND NOT WIN32)
  set(objects)
  foreach(source ${try_sources})
    get_filename_component(stem ${source} NAME_WE)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${stem}_clang.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${DOVREL_CLANG} -O2 -fPIE -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR}/include
              -c ${source} -o ${object}
      DEPENDS ${source} ${try_headers}
      COMMENT "Compiling ${stem}.c with clang"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  try_test_program(try_tests_clang OBJECTS ${objects})
elseif(DOVREL_CLANG)
  # Compiled and linked by clang for mingw-w64, with the GNU toolchain's
  # libraries (clang does not find GCC's run-time folder by itself).
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-libgcc-file-name
                  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(libgcc_dir ${libgcc} DIRECTORY)
  set(program ${CMAKE_BINARY_DIR}/try_tests_clang.exe)
  add_custom_command(OUTPUT ${program}
    COMMAND ${DOVREL_CLANG} --target=x86_64-w64-mingw32 -fms-extensions -DUNICODE -O2 -Wall
            -Wextra -Werror -I${PROJECT_SOURCE_DIR}/include ${try_sources}
            $<TARGET_LINKER_FILE:dovrel> -L${libgcc_dir} -static -o ${program}
    DEPENDS ${try_sources} ${try_headers} dovrel second_family
    COMMENT "Building the dovrel_try test with clang for mingw-w64"
    VERBATIM)
  add_custom_target(try_tests_clang ALL DEPENDS ${program})
  add_test(NAME try_tests_clang COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${program})
  add_test(NAME try_tests_clang_pass_on COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${program} pass-on)
  set_tests_properties(try_tests_clang PROPERTIES PASS_REGULAR_EXPRESSION "dovrel_try: all passed")
  set_tests_properties(try_tests_clang_pass_on PROPERTIES PASS_REGULAR_EXPRESSION "passed on")
  set_tests_properties(try_tests_clang try_tests_clang_pass_on PROPERTIES
    FAIL_REGULAR_EXPRESSION "FAILED" RUN_SERIAL TRUE)
endif()
