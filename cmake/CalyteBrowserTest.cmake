# Headless Chromium tests written for Node's test runner (node --test), run by CTest against the
# real server program. Their one npm package comes from the lock file in
# calyte_server/http_request_processor/tests/browser (scripts/install-deps --browser-tests).
#
#   calyte_browser_test(NAME <test name> SCRIPT <file.js> [TIMEOUT <s>])
set(CALYTE_BROWSER_TEST_DIR "${CMAKE_SOURCE_DIR}/calyte_server/http_request_processor/tests/browser")

function(calyte_browser_test)
  cmake_parse_arguments(B "" "NAME;SCRIPT;TIMEOUT" "" ${ARGN})
  if(NOT CALYTE_BUILD_TESTS)
    return()
  endif()
  find_program(CALYTE_NODE node REQUIRED)
  if(NOT B_TIMEOUT)
    set(B_TIMEOUT 300)
  endif()
  get_filename_component(script "${B_SCRIPT}" ABSOLUTE)
  add_test(NAME ${B_NAME} COMMAND ${CALYTE_NODE} --test "${script}")
  set_tests_properties(${B_NAME} PROPERTIES
    TIMEOUT ${B_TIMEOUT}
    ENVIRONMENT "CALYTE_SERVER_BINARY=$<TARGET_FILE:calyte_server>;NODE_PATH=${CALYTE_BROWSER_TEST_DIR}/node_modules")
endfunction()
