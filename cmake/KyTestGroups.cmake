# Registers a test program's tests with CTest one test suite a test (ky_test: the readers'
# programs of a sanitizer build, every program of a normal build): run after the link, like GoogleTest's own discovery, it
# writes CTEST_FILE with a test "<prefix>.<suite>" per suite, which runs the suite's tests in
# one process through scripts/run-test-group.sh (docs/design/build.md, "Sanitizer runs"),
# given TEST_TIMEOUT seconds (a single test TEST_ONE_TIMEOUT), with the environment changes of
# TEST_ENVIRONMENT (ENVIRONMENT_MODIFICATION's form) and the labels of TEST_LABELS; the
# variable TEST_LIST names the list of the tests' names, for the test files read after it.
# The suites of ALONE_SUITES keep a test "<prefix>.<suite>.<test>" per test: their tests are
# long or wait, and together in one process they would be the run's last test to end. The
# suites of LONG_SUITES are few long tests: they start first (a high COST).
# TEST_LABELS, ALONE_SUITES and LONG_SUITES separate their items with '|'.
#
#   cmake -D TEST_EXECUTABLE=... -D TEST_PREFIX=... -D RUNNER=... -D CTEST_FILE=...
#         -D TEST_TIMEOUT=... -D TEST_ONE_TIMEOUT=... -D TEST_LABELS=...  -D ALONE_SUITES=...
#         -D LONG_SUITES=... -D TEST_ENVIRONMENT=... -D TEST_LIST=... -P KyTestGroups.cmake
cmake_minimum_required(VERSION 3.20)
# A program just linked may still be open for writing in another process for a moment (a
# linker's child, a job forked meanwhile): the kernel then refuses to run it, and the listing
# is asked again a little later. The listing takes a fraction of a second, but a machine short
# of memory may take minutes to load a program: its bound is generous.
foreach(_attempt RANGE 1 40)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result
                  TIMEOUT 600)
  if(NOT _result MATCHES "Text file busy")
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.25)
endforeach()
if(NOT _result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${_result}):\n${_errors}")
endif()

string(REPLACE "|" ";" ALONE_SUITES "${ALONE_SUITES}")
string(REPLACE "|" ";" LONG_SUITES "${LONG_SUITES}")
string(REPLACE "|" ";" TEST_LABELS "${TEST_LABELS}")
set(_properties "")
if(NOT TEST_LABELS STREQUAL "")
  string(APPEND _properties " LABELS [==[${TEST_LABELS}]==]")
endif()
if(NOT TEST_ENVIRONMENT STREQUAL "")
  string(APPEND _properties " ENVIRONMENT_MODIFICATION [==[${TEST_ENVIRONMENT}]==]")
endif()
set(_content "")
set(_count 0)
# A test of one GoogleTest test is skipped when that test is, as GoogleTest's discovery marks it.
# COST orders the first run of a fresh build, which has no timings yet: the longest groups
# start first, so that no long one is left running alone at the end. A suite costs its number
# of tests; a test of ALONE_SUITES, each long, 100; a suite of LONG_SUITES 1000.
function(_ky_group_test name filter cost)
  set(_skip "")
  set(_timeout ${TEST_TIMEOUT})
  if(NOT filter MATCHES "\\*$")
    set(_skip " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    set(_timeout ${TEST_ONE_TIMEOUT})
  endif()
  # The runner stops the group a little before CTest would, so that its failure says where.
  math(EXPR _deadline "${_timeout} - ${_timeout} / 10")
  string(APPEND _content
    "add_test([==[${name}]==] [==[${RUNNER}]==] [==[${TEST_EXECUTABLE}]==] [==[${filter}]==] ${_deadline})\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${_timeout} COST ${cost}${_properties}"
    "${_skip})\n"
    "list(APPEND [==[${TEST_LIST}]==] [==[${name}]==])\n")
  math(EXPR _count "${_count} + 1")
  set(_content "${_content}" PARENT_SCOPE)
  set(_count ${_count} PARENT_SCOPE)
endfunction()

# A suite's line is its name and a dot ("Suite." or "Suite.  # TypeParam = ..."), its tests'
# lines are indented ("  Test" or "  Test  # GetParam() = ..."). No name holds a ';', so the
# comments' ones may go before the listing is split into lines.
string(REPLACE ";" "," _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suite "")
set(_alone OFF)
set(_tests 0)
# The suite read so far becomes its test once its tests are counted.
macro(_ky_close_suite)
  if(NOT _suite STREQUAL "" AND NOT _alone)
    set(_cost ${_tests})
    if(_suite IN_LIST LONG_SUITES)
      set(_cost 1000)
    endif()
    _ky_group_test("${TEST_PREFIX}.${_suite}" "${_suite}.*" ${_cost})
  endif()
endmacro()
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "  #.*$" "" _line "${_line}")
  if(_line MATCHES "^([^ ]+)\\.$")
    _ky_close_suite()
    set(_suite "${CMAKE_MATCH_1}")
    set(_alone OFF)
    set(_tests 0)
    if(_suite MATCHES "^DISABLED_")
      set(_suite "")
    elseif(_suite IN_LIST ALONE_SUITES)
      set(_alone ON)
    endif()
  elseif(NOT _suite STREQUAL "" AND _line MATCHES "^  ([^ ]+)$")
    set(_test "${CMAKE_MATCH_1}")
    if(NOT _test MATCHES "^DISABLED_")
      math(EXPR _tests "${_tests} + 1")
      if(_alone)
        _ky_group_test("${TEST_PREFIX}.${_suite}.${_test}" "${_suite}.${_test}" 100)
      endif()
    endif()
  endif()
endforeach()
_ky_close_suite()
if(_count EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test")
endif()
file(WRITE "${CTEST_FILE}" "${_content}")
