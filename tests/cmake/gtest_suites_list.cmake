# Run by ctest (see gtest_suites.cmake): lists the binary's suites when it is
# (or its settings) newer than the last list, writes an add_test per suite (per case for the
# suites in SUITES_EACH_CASE), and includes them.
function(_gtest_suites_add name filter)
  string(APPEND tests
    "add_test(\"${name}\" \"${SUITES_EXECUTABLE}\" \"--gtest_filter=${filter}\")\n"
    "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${SUITES_WORKING_DIRECTORY}\" "
    "${SUITES_PROPERTIES})\n")
  set(tests "${tests}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${SUITES_TESTS_FILE}" OR "${SUITES_EXECUTABLE}" IS_NEWER_THAN "${SUITES_TESTS_FILE}"
   OR "${SUITES_SETTINGS_FILE}" IS_NEWER_THAN "${SUITES_TESTS_FILE}")
  execute_process(COMMAND "${SUITES_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${SUITES_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "cannot list the tests of ${SUITES_EXECUTABLE} (exit ${listed}):\n${listing}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(tests "")
  set(eachCase FALSE)
  foreach(line IN LISTS lines)
    # A suite's line starts at the margin and ends its name with a dot; its
    # cases follow, indented, each perhaps with its parameter after a '#'.
    if(line MATCHES "^([^ #]+)\\.")
      set(suite "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^.*/" "" plainSuite "${suite}")
      list(FIND SUITES_EACH_CASE "${plainSuite}" eachCaseAt)
      if(eachCaseAt GREATER -1)
        set(eachCase TRUE)
      else()
        set(eachCase FALSE)
        _gtest_suites_add("${SUITES_PREFIX}${suite}" "${suite}.*")
      endif()
    elseif(eachCase AND line MATCHES "^  ([^ #]+)")
      _gtest_suites_add("${SUITES_PREFIX}${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${SUITES_TESTS_FILE}" "${tests}")
endif()
include("${SUITES_TESTS_FILE}")
