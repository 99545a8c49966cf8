# Loads a page of the validator's in headless Chromium and takes a
# screenshot of it (PAGE.png): the browser must end normally, write the
# screenshot and log no console message. Without Chromium it says so and
# passes.
#   cmake -DPAGE=report.html -P check_page.cmake
cmake_policy(SET CMP0054 NEW)
find_program(CHROMIUM NAMES chromium chromium-browser)
if(NOT CHROMIUM)
  message(STATUS "no Chromium: ${PAGE} not loaded")
  return()
endif()
if(NOT EXISTS ${PAGE})
  message(FATAL_ERROR "no page ${PAGE}")
endif()
set(profile ${PAGE}.chromium-profile)
file(REMOVE_RECURSE ${profile} ${PAGE}.png)
file(MAKE_DIRECTORY ${profile})
set(sandbox)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(user STREQUAL "0")
  set(sandbox --no-sandbox)
endif()
execute_process(
  COMMAND ${CHROMIUM} --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
          --disable-component-update --disable-sync --user-data-dir=${profile} ${sandbox}
          --enable-logging=stderr --v=0 --window-size=1400,2400 --screenshot=${PAGE}.png file://${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE log TIMEOUT 120)
file(REMOVE_RECURSE ${profile})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Chromium ended with ${status} on ${PAGE}:\n${log}")
endif()
if(NOT EXISTS ${PAGE}.png)
  message(FATAL_ERROR "Chromium wrote no screenshot of ${PAGE}")
endif()
string(REGEX MATCHALL "[^\n]*:CONSOLE[^\n]*" console "${log}")
if(console)
  message(FATAL_ERROR "the page logged to the console:\n${console}")
endif()
message(STATUS "${PAGE} loaded; its screenshot is ${PAGE}.png")
