# Registers a GoogleTest binary with ctest as one test per suite, each a
# process running that suite's cases (--gtest_filter=Suite.*), rather than
# one process per case: the cases of a suite then share what their process
# sets up once, a context or a built scene, and ctest starts far fewer
# processes. The suites are listed when ctest runs, as gtest_discover_tests
# does in its PRE_TEST mode, so that a rebuilt binary is listed again.
# Suites named under EACH_CASE keep a process per case: their cases share
# nothing worth the wait (each starts programs or builds its own scene), and
# side by side they finish sooner.
#
#   gtest_add_suites(<target> [PREFIX <name prefix>] [WORKING_DIRECTORY <dir>]
#                    [EACH_CASE <suite>...] [PROPERTIES <test properties>...])
set(_GTEST_SUITES_LISTER "${CMAKE_CURRENT_LIST_DIR}/gtest_suites_list.cmake")

function(gtest_add_suites target)
  cmake_parse_arguments(ARG "" "PREFIX;WORKING_DIRECTORY" "EACH_CASE;PROPERTIES" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  list(JOIN ARG_PROPERTIES " " properties)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}-suites")
  file(GENERATE OUTPUT "${base}-include.cmake" CONTENT
"set(SUITES_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(SUITES_PREFIX \"${ARG_PREFIX}\")
set(SUITES_WORKING_DIRECTORY \"${ARG_WORKING_DIRECTORY}\")
set(SUITES_PROPERTIES \"${properties}\")
set(SUITES_EACH_CASE \"${ARG_EACH_CASE}\")
set(SUITES_TESTS_FILE \"${base}-tests.cmake\")
set(SUITES_SETTINGS_FILE \"${base}-include.cmake\")
include(\"${_GTEST_SUITES_LISTER}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}-include.cmake")
endfunction()
