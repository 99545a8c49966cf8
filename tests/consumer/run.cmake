# The consumer-project test: cmake -P run.cmake with BUILD_DIR, SOURCE_DIR,
# WORK_DIR, GENERATOR, TOOLCHAIN, C_COMPILER, NATIVE,
# and for Windows CLANG and LLD_LINK.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file README.md LICENSE CHANGELOG.md share/doc/dovrel/host-guide.md include/dovrel/try.h
             share/doc/dovrel/example/host.c share/doc/dovrel/example/browse.c)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()

# The installed programs find the module beside them.
if(NATIVE)
  set(run_program)
  set(suffix)
else()
  set(run_program wine)
  set(suffix .exe)
endif()
run(${run_program} ${prefix}/bin/dovrel-host${suffix} identity)
run(${run_program} ${prefix}/bin/dovrel-validate${suffix} --list)

set(configure -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix} -DDovrel_DIR=${prefix}/lib/cmake/Dovrel)
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
  list(APPEND configure -DCMAKE_C_COMPILER=${C_COMPILER})
endif()
run(${CMAKE_COMMAND} ${configure})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/build --output-on-failure)

if(NOT NATIVE)
  # The MSVC import libraries, with the MSVC target's compiler and linker.
  run(${CLANG} --target=x86_64-pc-windows-msvc -O2 -c ${SOURCE_DIR}/msvc_linked.c
      -o ${WORK_DIR}/msvc_linked.obj)
  run(${LLD_LINK} /nologo /nodefaultlib /entry:entry /subsystem:console ${WORK_DIR}/msvc_linked.obj
      ${prefix}/lib/Dovrel.lib ${prefix}/lib/unitconv.lib /out:${WORK_DIR}/build/msvc_linked.exe)
  run(wine ${WORK_DIR}/build/msvc_linked.exe)
endif()

if(NATIVE)
  # The same linked program from pkg-config's flags alone.
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  execute_process(COMMAND pkg-config --cflags --libs dovrel
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know dovrel")
  endif()
  message(STATUS "pkg-config --cflags --libs dovrel: ${flags}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${C_COMPILER} ${SOURCE_DIR}/linked.c ${flags} -o ${WORK_DIR}/linked-pkg-config)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${WORK_DIR}/linked-pkg-config)
endif()
