# The reference host, dovrel-host, as its users meet it.

# The table of command lines: exit status and message of each.
add_executable(host_cli_tests host_cli_test.cpp)
target_link_libraries(host_cli_tests PRIVATE hostkit GTest::gtest_main)
target_include_directories(host_cli_tests SYSTEM PRIVATE ${STB_INCLUDE_DIR})
add_dependencies(host_cli_tests dovrel-host dovrel unitconv second_family host_resistor)

# The example resistor family (two variants) as a module in a folder of its
# own, beside the kit's second family (one variant) that shares its name:
# the command lines are shown on families of every shape.
dovrel_add_family_module(TARGET host_resistor NAME Resist
                         FAMILY_DIR ${PROJECT_SOURCE_DIR}/examples/resistor/family
                         DESCRIPTION "Resistor module")
set_target_properties(host_resistor PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/resistor-module
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/resistor-module)
add_test(NAME host_cli_tests COMMAND host_cli_tests --gtest_brief=1)
set_tests_properties(host_cli_tests PROPERTIES TIMEOUT 600)

# The plot on its own: SI labels, the bounded trace, axes and marks, and
# the cases of label placement, scale and markers.
add_executable(host_plot_tests host_plot_test.cpp ${PROJECT_SOURCE_DIR}/host/svg_plot.cpp
               ${PROJECT_SOURCE_DIR}/host/si_text.cpp)
target_include_directories(host_plot_tests PRIVATE ${PROJECT_SOURCE_DIR}/host)
target_link_libraries(host_plot_tests PRIVATE hostkit GTest::gtest_main)
add_test(NAME host_plot_tests COMMAND host_plot_tests --gtest_brief=1)

if(WIN32)
  # The choice between the console's UTF-16 and the redirected bytes.
  add_executable(host_console_tests host_console_test.cpp
                 ${PROJECT_SOURCE_DIR}/host/win32/console_output.cpp)
  target_include_directories(host_console_tests PRIVATE ${PROJECT_SOURCE_DIR}/host)
  target_link_libraries(host_console_tests PRIVATE GTest::gtest_main)
  add_test(NAME host_console_tests COMMAND host_console_tests --gtest_brief=1)
endif()

# The demo tells the whole story, ending with the destruction text in the
# chosen language.
foreach(case "9;Capacitor Cap1 was destroyed \\(V\\) 5\\.00e1;"
             "12;La capacité Cap1 a été détruite \\(V\\) 5\\.00e1;"
             "17;能力Cap1（Ⅴ）が破壊されている5\\.00e1;")
  list(GET case 0 language)
  list(GET case 1 expected)
  add_test(NAME demo_story_language_${language}
           COMMAND dovrel-host demo --out ${CMAKE_BINARY_DIR}/demo-test --lang ${language})
  set_tests_properties(demo_story_language_${language} PROPERTIES
    PASS_REGULAR_EXPRESSION "${expected}" FAIL_REGULAR_EXPRESSION "error channel")
endforeach()

# A real transient through the module: with the defaults (10µ, no limit)
# the capacitor charges without destruction; with a 50 V limit and a
# 63.5 V source it is destroyed where the RC charging curve crosses 50 V,
# t = -RC ln(1 - 50/63.5), within 1 %.
add_test(NAME simulate_charges_without_limit COMMAND dovrel-host simulate)
set_tests_properties(simulate_charges_without_limit PROPERTIES
  PASS_REGULAR_EXPRESSION "no destruction within 0.05 s; V reached 9.9[0-9]* V"
  FAIL_REGULAR_EXPRESSION "destroyed")
add_test(NAME simulate_destroyed_by_over_voltage
         COMMAND dovrel-host simulate --max-voltage 50 --source 63.5 --tolerance 1)
set_tests_properties(simulate_destroyed_by_over_voltage PROPERTIES
  PASS_REGULAR_EXPRESSION
  "destroyed  Capacitor Cap1 was destroyed \\(V\\) 5\\.0[0-9]e1; at t = [^\n]*\nRC curve [^\n]*\\(within 1 %\\)")

# The plot of a transient is an SVG file that a renderer accepts.
find_program(DOVREL_RSVG rsvg-convert)
if(DOVREL_RSVG AND NOT WIN32)
  add_test(NAME simulate_plot_renders
           COMMAND sh -c "\"$0\" simulate --max-voltage 50 --source 63.5 --plot plot-test.svg && \"$1\" -o plot-test.png plot-test.svg"
                   $<TARGET_FILE:dovrel-host> ${DOVREL_RSVG}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# The generated completion script completes commands, options and their
# values; the manual page formats without a warning.
if(NOT WIN32)
  foreach(case "commands;dovrel-host si;simulate"
               "options;dovrel-host simulate --csv-e;--csv-every"
               "global options;dovrel-host check --la;--lang"
               "languages;dovrel-host --lang 2;22 25"
               "after the command;dovrel-host -q bitmaps --op;--opaque"
               "series names;dovrel-host simulate --series E1;E12 E192")
    list(GET case 0 what)
    list(GET case 1 line)
    list(GET case 2 expected)
    add_test(NAME "host_completion_${what}"
             COMMAND bash -c "source \"$0\" && COMP_WORDS=($1) && COMP_CWORD=$((\${#COMP_WORDS[@]} - 1)) && _dovrel_host && echo \"[\${COMPREPLY[*]}]\""
                     ${CMAKE_BINARY_DIR}/host/dovrel-host.bash "${line}")
    set_tests_properties("host_completion_${what}" PROPERTIES
      PASS_REGULAR_EXPRESSION "^\\[${expected}\\]\n$")
  endforeach()
  # Variants come from the module that the command line names.
  foreach(case "check;Dovrel.so;0 1 2" "check;resistor-module/Resist.so;0 1" "demo --variant;Resist.so;0")
    list(GET case 0 words)
    list(GET case 1 module)
    list(GET case 2 expected)
    string(REPLACE " " ";" words "${words}")
    list(LENGTH words count)
    math(EXPR current "${count} + 3")
    string(REPLACE ";" "_" name "${words}_${module}")
    string(REPLACE ";" " " words "${words}")
    add_test(NAME "host_completion_variants_${name}"
             COMMAND bash -c "source \"$0\" && COMP_WORDS=(\"$1\" --module \"$2\" ${words} '') && COMP_CWORD=${current} && _dovrel_host && echo \"[\${COMPREPLY[*]}]\""
                     ${CMAKE_BINARY_DIR}/host/dovrel-host.bash $<TARGET_FILE:dovrel-host> ${module}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties("host_completion_variants_${name}" PROPERTIES
      PASS_REGULAR_EXPRESSION "^\\[${expected}\\]\n$")
  endforeach()
  find_program(DOVREL_GROFF groff)
  if(DOVREL_GROFF)
    add_test(NAME host_manual_page_formats
             COMMAND ${DOVREL_GROFF} -man -Tutf8 -ww -z ${CMAKE_BINARY_DIR}/host/dovrel-host.1)
    set_tests_properties(host_manual_page_formats PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  endif()
endif()

if(WIN32)
  # Parallel Wine processes can stall the wineserver.
  set_tests_properties(host_cli_tests host_plot_tests host_console_tests demo_story_language_9 demo_story_language_12
                       demo_story_language_17 simulate_charges_without_limit
                       simulate_destroyed_by_over_voltage PROPERTIES RUN_SERIAL TRUE)
endif()
