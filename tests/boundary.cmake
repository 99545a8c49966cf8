# The export boundary: structured exceptions (Windows) and C++ exceptions
# (natively) through the exports, and the caller's floating-point settings.
dovrel_add_test(boundary_tests boundary_test.cpp catalogue_support.cpp)
add_dependencies(boundary_tests conversion_probe)
if(WIN32)
  # The module's own structured exception frames, to catch with.
  dovrel_add_seh_object(boundary_tests ${DOVREL_KIT_DIR}/platform/win32/seh_frames.c)
  target_include_directories(boundary_tests PRIVATE ${DOVREL_KIT_DIR})
endif()

# The suites of the value check, the E-series and the solver step once
# more under a VCL host's floating-point settings (invalid operation,
# division by zero and overflow unmasked): the same results.
foreach(program catalogue_tests catalogue_core_tests simulation_tests)
  target_sources(${program} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/host_float_settings_environment.cpp)
  target_link_libraries(${program} PRIVATE hostkit)
  add_test(NAME ${program}_vcl_float_settings COMMAND ${program} --gtest_brief=1)
  set_tests_properties(${program}_vcl_float_settings PROPERTIES
    ENVIRONMENT DOVREL_TEST_FLOAT_SETTINGS=vcl TIMEOUT 600)
  if(WIN32)
    set_tests_properties(${program}_vcl_float_settings PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()

# The value-conversion library under every rounding mode and the VCL
# exception masks.
dovrel_add_test(unitconv_float_settings_tests unitconv_float_settings_test.cpp)

# A plain-C host's failure handler (natively): it receives the code after
# the cleanup and leaves the call with siglongjmp.
if(NOT WIN32)
  add_executable(failure_handler_test failure_handler_test.c)
  target_link_libraries(failure_handler_test PRIVATE dovrel Threads::Threads)
  # A module built with the sanitizers needs their C++ run-time too.
  if(CMAKE_CXX_FLAGS MATCHES "sanitize")
    set_target_properties(failure_handler_test PROPERTIES LINKER_LANGUAGE CXX)
  endif()
  add_test(NAME failure_handler_from_c COMMAND failure_handler_test)
  set_tests_properties(failure_handler_from_c PROPERTIES PASS_REGULAR_EXPRESSION "all passed")
endif()

# Each export inside the boundary carries the boundary's handler in its own
# unwind information (platform/win32/boundary_handler.cpp).
if(WIN32)
  find_program(DOVREL_NM x86_64-w64-mingw32-nm REQUIRED)
  add_test(NAME boundary_export_handlers
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/check_export_handlers.py
                   ${DOVREL_NM} $<TARGET_FILE:dovrel>)
endif()
