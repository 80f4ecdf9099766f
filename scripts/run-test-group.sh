#!/usr/bin/env bash
# Runs a group of a GoogleTest program's tests in one process, as the sanitizer step registers
# them (cmake/KyTestGroups.cmake): an instrumented process costs far more to start than most
# readers tests cost to run. A group that passes has run every test of it, each passed, and no
# leak or undefined behaviour was reported at the end. A group that fails in any way (a failed
# test, a crash, a sanitizer report, a test count other than the program lists) is then run
# again one test per process, as the other steps run tests, so that the failure names the tests
# that fail on their own; the group fails whatever that second pass finds.
#
#   scripts/run-test-group.sh EXECUTABLE FILTER [SECONDS]
#
# FILTER is a GoogleTest filter ("Suite.*"). SECONDS, when given, bounds the group's run: a
# group still running then is stopped with SIGABRT and fails naming the test it was in, with
# the output so far, before CTest's own limit would end the runner with nothing said. A group
# whose tests ran in a shuffled order (GTEST_SHUFFLE=1, as CI runs them) names the seed and the
# command that repeats that order. The closing line is "N passed, N failed, N skipped".
set -uo pipefail

exe=$1
filter=$2
seconds=${3:-0}

# The full names of the filter's tests, one a line ("Suite.Test", "Cases/Suite.Test/Name"),
# without the disabled ones, which GoogleTest does not run.
list_tests() {
  local suite='' line
  "$exe" --gtest_list_tests --gtest_filter="$filter" | while IFS= read -r line; do
    line=${line%%  #*}
    case "$line" in
      '  '*) printf '%s%s\n' "$suite" "${line#  }" ;;
      '') ;;
      *) suite=$line ;;
    esac
  done | grep -Ev '(^|[./])DISABLED_'
}

if ! tests=$(list_tests) || [ -z "$tests" ]; then
  echo "run-test-group: $exe lists no test for $filter" >&2
  exit 1
fi
listed=$(printf '%s\n' "$tests" | wc -l)

log=$(mktemp "${TMPDIR:-/tmp}/ky-test-group.XXXXXX")
trap 'rm -f "$log"' EXIT

if [ "$seconds" -gt 0 ]; then
  timeout --signal=ABRT --kill-after=20 "$seconds" "$exe" --gtest_filter="$filter" < /dev/null > "$log" 2>&1
else
  "$exe" --gtest_filter="$filter" < /dev/null > "$log" 2>&1
fi
status=$?
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log" | tail -1)
if [ "$status" -eq 0 ] && [ "${ran:-0}" -eq "$listed" ]; then
  grep -E '^\[  (PASSED  |SKIPPED )\]' "$log"
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' "$log" | tail -1)
  skipped=${skipped:-0}
  echo "$((listed - skipped)) passed, 0 failed, $skipped skipped"
  exit 0
fi

cat "$log"
echo
# The test a group was in when it ended: a "[ RUN      ]" line with no result after it.
unfinished=$(awk '/^\[ RUN      \] /{name=$4} /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] /{if ($4==name) name=""} END{print name}' "$log")
case $status in
  124|137)
    echo "run-test-group: the group $filter was stopped after $seconds s${unfinished:+, in $unfinished}"
    echo "0 passed, 1 failed, 0 skipped"
    exit 1 ;;
esac
if [ "$status" -gt 128 ]; then
  echo "run-test-group: the group $filter ended on signal SIG$(kill -l $((status - 128)) 2> /dev/null)${unfinished:+ in $unfinished}"
fi
seed=$(sed -n "s/^Note: Randomizing tests' orders with a seed of \([0-9]*\) .*/\1/p" "$log" | head -1)
if [ -n "$seed" ]; then
  echo "run-test-group: the tests ran in a shuffled order, seed $seed; that order again:"
  echo "  $exe --gtest_filter='$filter' --gtest_shuffle --gtest_random_seed=$seed"
fi
echo "run-test-group: the group $filter failed (exit status $status, ${ran:-0} of $listed tests ran);"
echo "run-test-group: each of its tests again in a process of its own:"
passed=0
skipped=0
failed=()
while IFS= read -r name; do
  if "$exe" --gtest_filter="$name" < /dev/null > "$log" 2>&1; then
    if grep -q '^\[  SKIPPED \] 1 test, listed below:$' "$log"; then
      skipped=$((skipped + 1))
    else
      passed=$((passed + 1))
    fi
  else
    failed+=("$name")
    echo "---- $name"
    cat "$log"
  fi
done <<< "$tests"
echo
if [ ${#failed[@]} -eq 0 ]; then
  echo "run-test-group: every test passes on its own; the group fails only when its tests run together"
else
  echo "run-test-group: failed on their own:"
  printf '  %s\n' "${failed[@]}"
fi
echo "$passed passed, ${#failed[@]} failed, $skipped skipped"
exit 1
