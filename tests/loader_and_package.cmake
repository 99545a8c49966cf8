# The host developer's kit: the run-time loader against the built libraries,
# and a separate project against the installed package.

# The loader's tests run in the build folder and name the libraries by
# relative paths; loader-test/ holds a module without its conversion library.
add_executable(loader_tests ${CMAKE_CURRENT_LIST_DIR}/loader_test.cpp)
target_link_libraries(loader_tests PRIVATE dovrel_headers GTest::gtest_main)
add_dependencies(loader_tests dovrel unitconv probe_without_value probe_without_normalise)
add_custom_command(TARGET loader_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/loader-test
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:dovrel> ${CMAKE_BINARY_DIR}/loader-test)
add_test(NAME loader_tests COMMAND loader_tests --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
if(WIN32)
  set_tests_properties(loader_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# The loader compiles as plain C99 without a warning.
add_library(loader_c99_check OBJECT ${CMAKE_CURRENT_LIST_DIR}/loader_c99.c)
target_link_libraries(loader_c99_check PRIVATE dovrel_headers)
target_compile_options(loader_c99_check PRIVATE -std=c99 -pedantic -Werror)
set_target_properties(loader_c99_check PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)

# Installs this build into a scratch prefix, then builds and runs the
# consumer project against it with find_package, with the same compiler
# and toolchain; natively also a program built from pkg-config's flags, on
# Windows one linked the MSVC way with the Microsoft-format import libraries.
# The sanitizer builds are not what gets installed: they skip it.
if(NOT CMAKE_C_FLAGS MATCHES "-fsanitize")
  set(msvc_tools)
  if(WIN32)
    find_program(DOVREL_CLANG clang REQUIRED)
    find_program(DOVREL_LLD_LINK lld-link REQUIRED)
    set(msvc_tools -DCLANG=${DOVREL_CLANG} -DLLD_LINK=${DOVREL_LLD_LINK})
  endif()
  add_test(NAME consumer_project
    COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/consumer
            -DWORK_DIR=${CMAKE_BINARY_DIR}/consumer-test -DGENERATOR=${CMAKE_GENERATOR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -DC_COMPILER=${CMAKE_C_COMPILER}
            -DNATIVE=$<NOT:$<BOOL:${WIN32}>> ${msvc_tools}
            -P ${CMAKE_CURRENT_LIST_DIR}/consumer/run.cmake)
  set_tests_properties(consumer_project PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
endif()

# The generated version against the identity text and the DLLs' resources.
dovrel_add_test(version_tests ${CMAKE_CURRENT_LIST_DIR}/version_test.cpp)
if(WIN32)
  target_link_libraries(version_tests PRIVATE version)
endif()
