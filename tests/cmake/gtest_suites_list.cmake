# Run by ctest (see gtest_suites.cmake): lists the binary's suites when it is
# newer than the last list, writes one add_test per suite, and includes them.
if(NOT EXISTS "${SUITES_TESTS_FILE}" OR "${SUITES_EXECUTABLE}" IS_NEWER_THAN "${SUITES_TESTS_FILE}")
  execute_process(COMMAND "${SUITES_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${SUITES_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "cannot list the tests of ${SUITES_EXECUTABLE} (exit ${listed}):\n${listing}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(tests "")
  foreach(line IN LISTS lines)
    # A suite's line starts at the margin and ends its name with a dot; its
    # cases follow, indented.
    if(line MATCHES "^([^ #]+)\\.")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${SUITES_PREFIX}${suite}")
      string(APPEND tests
        "add_test(\"${name}\" \"${SUITES_EXECUTABLE}\" \"--gtest_filter=${suite}.*\")\n"
        "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${SUITES_WORKING_DIRECTORY}\" "
        "${SUITES_PROPERTIES})\n")
    endif()
  endforeach()
  file(WRITE "${SUITES_TESTS_FILE}" "${tests}")
endif()
include("${SUITES_TESTS_FILE}")
