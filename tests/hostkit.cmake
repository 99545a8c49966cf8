# The host kit's own pieces: the session, the family and the text
# conversion; the family is read from the kit's second family too.
dovrel_add_test(hostkit_tests session_test.cpp family_test.cpp utf_test.cpp)
add_dependencies(hostkit_tests second_family)

# Texts of every script through the host both ways: a value list's items
# past the variant's parameters come back as typed, and a plot's file
# gets the typed name. Wine reads the command line in the locale's
# character set, hence a UTF-8 locale.
add_test(NAME host_check_keeps_every_script
         COMMAND dovrel-host check 0 "4.7µ;50;E12;привет;שלום;電容;")
set_tests_properties(host_check_keeps_every_script PROPERTIES
  ENVIRONMENT "LANG=C.UTF-8"
  PASS_REGULAR_EXPRESSION "returned: 4\\.7µ;50;E12;привет;שלום;電容;\n")

set(host_text_scratch ${CMAKE_BINARY_DIR}/host-text-scratch)
file(MAKE_DIRECTORY ${host_text_scratch})
add_test(NAME host_plot_file_keeps_its_name
         COMMAND sh -c "rm -f график.svg && ${CMAKE_CROSSCOMPILING_EMULATOR} \"$0\" simulate --plot график.svg && test -s график.svg"
                 $<TARGET_FILE:dovrel-host>
         WORKING_DIRECTORY ${host_text_scratch})
set_tests_properties(host_plot_file_keeps_its_name PROPERTIES ENVIRONMENT "LANG=C.UTF-8")

if(WIN32)
  # Parallel Wine processes can stall the wineserver.
  set_tests_properties(host_check_keeps_every_script host_plot_file_keeps_its_name
                       PROPERTIES RUN_SERIAL TRUE)
endif()
