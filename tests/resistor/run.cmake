# The module author's kit end to end: cmake -P run.cmake with BUILD_DIR,
# WORK_DIR, GENERATOR, TOOLCHAIN (set for the Windows build, which then
# uses the installed toolchain file), C_COMPILER, CXX_COMPILER and
# EMULATOR (empty natively). Installs the build into a scratch prefix, builds the
# example resistor module installed there from that prefix alone, as a
# project of its own, runs the module's own test, and runs the installed
# dovrel-validate on it, which must pass every check and skip none.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file share/dovrel/modulekit/family.h share/dovrel/modulekit/cmake/DovrelModuleKit.cmake
             share/dovrel/modulekit/cmake/mingw-w64.cmake README.md
             share/dovrel/modulekit/resources/gen_texts.py lib/cmake/Dovrel/DovrelModuleKitImport.cmake
             share/doc/dovrel/module-guide.md share/doc/dovrel/example/resistor/CMakeLists.txt)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()

# The example as the kit installs it, built against the installed prefix
# alone.
set(configure -S ${prefix}/share/doc/dovrel/example/resistor -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DDovrel_DIR=${prefix}/lib/cmake/Dovrel)
if(TOOLCHAIN)
  # The toolchain file that the kit installs, not the source tree's.
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${prefix}/share/dovrel/modulekit/cmake/mingw-w64.cmake)
else()
  list(APPEND configure -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
run(${CMAKE_COMMAND} ${configure})
run(${CMAKE_COMMAND} --build ${build})
run(${CMAKE_CTEST_COMMAND} --test-dir ${build} --output-on-failure)

if(EMULATOR)
  set(module ${build}/Resist.dll)
  set(validator ${EMULATOR} ${prefix}/bin/dovrel-validate.exe)
  set(conversion ${prefix}/bin/unitconv.dll)
else()
  set(module ${build}/Resist.so)
  set(validator ${prefix}/bin/dovrel-validate)
  set(conversion ${prefix}/lib/unitconv.so)
endif()
if(NOT EXISTS ${module}.validate)
  message(FATAL_ERROR "the declarations are not beside ${module}")
endif()
execute_process(COMMAND ${validator} --seed 17 --html ${WORK_DIR}/Resist.html --conversion-library ${conversion}
                        ${module}
                OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE result)
message(STATUS "${report}${errors}")
if(NOT result EQUAL 0 OR NOT report MATCHES " 0 failed, 0 skipped")
  message(FATAL_ERROR "dovrel-validate did not pass the resistor module (exit ${result})")
endif()
# Its report, loaded in a browser.
run(${CMAKE_COMMAND} -DPAGE=${WORK_DIR}/Resist.html -P ${CMAKE_CURRENT_LIST_DIR}/../../validate/faulty/check_page.cmake)
