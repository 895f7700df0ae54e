# Run after a test program is linked: lists its GoogleTest suites and writes
# one ctest entry per suite to TEST_FILE. A suite runs in one process, which
# starts the program (and, in the sanitized builds, its instrumented start-up)
# once for all its tests rather than once a test.
#
# In: TEST_EXECUTABLE, TEST_FILE, WORKING_DIR, LABEL, TIMEOUT, ENVIRONMENT
# (empty or one VAR=value).
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_FILE "${TEST_FILE}.list"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed: ${result}")
endif()
# Suite lines start in the first column ("Suite." or "Prefix/Suite.", maybe
# followed by a comment); the tests under them are indented.
file(STRINGS "${TEST_FILE}.list" suites REGEX "^[^ ]")
set(properties "WORKING_DIRECTORY [==[${WORKING_DIR}]==] LABELS ${LABEL} TIMEOUT ${TIMEOUT}")
if(ENVIRONMENT)
  string(APPEND properties " ENVIRONMENT [==[${ENVIRONMENT}]==]")
endif()
set(content "")
foreach(line IN LISTS suites)
  if(NOT line MATCHES "^([^ .]+)\\.")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  string(APPEND content
    "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
endforeach()
file(WRITE "${TEST_FILE}" "${content}")
file(REMOVE "${TEST_FILE}.list")
