# Hardening: bad input at every export, every export from eight threads at
# once, and (natively) the fuzz corpus replayed through the fuzz targets.
dovrel_add_test(bad_input_tests bad_input_test.cpp)
dovrel_add_test(stress_tests stress_test.cpp)

# Each fuzz target with a small main() in place of libFuzzer, fed every
# file of its seed corpus. The targets catch the posix failure exception,
# so this runs in the native build only.
if(NOT WIN32)
  include(${PROJECT_SOURCE_DIR}/fuzz/targets.cmake)
  foreach(name ${DOVREL_FUZZ_TARGETS})
    add_executable(fuzz_replay_${name} ${PROJECT_SOURCE_DIR}/fuzz/${name}_fuzz.cpp
                                       ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE dovrel hostkit)
    target_include_directories(fuzz_replay_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    add_dependencies(fuzz_replay_${name} unitconv)
    add_test(NAME fuzz_corpus_${name}
             COMMAND fuzz_replay_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_corpus_${name} PROPERTIES TIMEOUT 600)
  endforeach()
  target_link_libraries(fuzz_replay_unitconv PRIVATE unitconv)
endif()
