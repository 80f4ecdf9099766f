# Runs scripts/run-test-group.sh over the probe's suite once for each way a test can fail and
# checks that the group fails and names the failing test with what it said, and that a clean
# run passes with every test counted. SANITIZED says the probe is instrumented, so that a leak,
# an overflow and a read of freed memory fail it too.
#
#   cmake -D RUNNER=... -D PROBE=... -D SANITIZED=ON|OFF -P CheckGroupRunner.cmake
cmake_minimum_required(VERSION 3.20)

function(run_probe what out_rc out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "KY_PROBE=${what}" ${ARGN} "${RUNNER}" "${PROBE}" "Probe.*"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  set(${out_rc} "${_rc}" PARENT_SCOPE)
  set(${out_text} "${_out}" PARENT_SCOPE)
endfunction()

set(_faults "")
run_probe(none _rc _out)
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "\n8 passed, 0 failed, 1 skipped\n")
  string(APPEND _faults "a clean run: exit ${_rc}, not 8 passed and 1 skipped\n")
endif()

# Each way to fail, the test that fails that way, and what the output must also hold.
set(_cases "fail:FailsWhenAsked:the probe failed as asked"
           "abort:AbortsWhenAsked:probe: about to abort\n.*ended on signal SIGABRT in Probe\\.AbortsWhenAsked")
if(SANITIZED)
  list(APPEND _cases "leak:LeaksWhenAsked:LeakSanitizer" "overflow:OverflowsWhenAsked:overflow"
                     "freed:ReadsFreedMemoryWhenAsked:heap-use-after-free")
endif()
foreach(_case IN LISTS _cases)
  string(REPLACE ":" ";" _case "${_case}")
  list(GET _case 0 _what)
  list(GET _case 1 _test)
  list(GET _case 2 _said)
  run_probe(${_what} _rc _out)
  if(_rc EQUAL 0)
    string(APPEND _faults "${_what}: the group passed\n")
  elseif(NOT _out MATCHES "failed on their own:\n  Probe\\.${_test}\n7 passed, 1 failed, 1 skipped\n")
    string(APPEND _faults "${_what}: Probe.${_test} is not named as the one failing test\n")
  elseif(NOT _out MATCHES "${_said}")
    string(APPEND _faults "${_what}: the output does not say \"${_said}\"\n")
  endif()
endforeach()

run_probe(together _rc _out)
if(_rc EQUAL 0)
  string(APPEND _faults "together: the group passed\n")
elseif(NOT _out MATCHES "every test passes on its own")
  string(APPEND _faults "together: not told that the tests fail only together\n")
endif()

# A group that runs past its bound is stopped in time, naming the test it was in.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env KY_PROBE=hang "${RUNNER}" "${PROBE}" "Probe.*" 3
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out TIMEOUT 50)
if(_rc EQUAL 0)
  string(APPEND _faults "hang: the group passed\n")
elseif(NOT _out MATCHES "was stopped after 3 s, in Probe\\.HangsWhenAsked\n")
  string(APPEND _faults "hang: not stopped in time naming Probe.HangsWhenAsked (${_rc})\n")
endif()

# A shuffled group that fails names its seed and the command that repeats its order.
run_probe(fail _rc _out GTEST_SHUFFLE=1)
if(NOT _out MATCHES "shuffled order, seed [0-9]+; that order again:\n  [^\n]* --gtest_filter='Probe\\.\\*' --gtest_shuffle --gtest_random_seed=[0-9]+\n")
  string(APPEND _faults "shuffle: the seed and its command are not named\n")
endif()

if(_faults)
  message(FATAL_ERROR "run-test-group.sh:\n${_faults}\nlast output:\n${_out}")
endif()
message(STATUS "run-test-group.sh names every failing test")
