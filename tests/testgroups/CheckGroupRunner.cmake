# Runs scripts/run-test-group.sh over the probe's suite once for each way a test can fail and
# checks that the group fails and names the failing test, and that a clean run passes with
# every test counted.
#
#   cmake -D RUNNER=... -D PROBE=... -P CheckGroupRunner.cmake
cmake_minimum_required(VERSION 3.20)

function(run_probe what out_rc out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "KY_PROBE=${what}" "${RUNNER}" "${PROBE}" "Probe.*"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  set(${out_rc} "${_rc}" PARENT_SCOPE)
  set(${out_text} "${_out}" PARENT_SCOPE)
endfunction()

set(_faults "")
run_probe(none _rc _out)
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "\n7 passed, 0 failed, 1 skipped\n")
  string(APPEND _faults "a clean run: exit ${_rc}, not 7 passed and 1 skipped\n")
endif()

foreach(_case IN ITEMS fail:FailsWhenAsked leak:LeaksWhenAsked overflow:OverflowsWhenAsked
                       freed:ReadsFreedMemoryWhenAsked abort:AbortsWhenAsked)
  string(REPLACE ":" ";" _case "${_case}")
  list(GET _case 0 _what)
  list(GET _case 1 _test)
  run_probe(${_what} _rc _out)
  if(_rc EQUAL 0)
    string(APPEND _faults "${_what}: the group passed\n")
  elseif(NOT _out MATCHES "failed on their own:\n  Probe\\.${_test}\n6 passed, 1 failed, 1 skipped\n")
    string(APPEND _faults "${_what}: Probe.${_test} is not named as the one failing test\n")
  endif()
endforeach()

run_probe(together _rc _out)
if(_rc EQUAL 0)
  string(APPEND _faults "together: the group passed\n")
elseif(NOT _out MATCHES "every test passes on its own")
  string(APPEND _faults "together: not told that the tests fail only together\n")
endif()

if(_faults)
  message(FATAL_ERROR "run-test-group.sh:\n${_faults}\nlast output:\n${_out}")
endif()
message(STATUS "run-test-group.sh names every failing test")
