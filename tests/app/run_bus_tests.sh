#!/usr/bin/env bash
# Runs the automation server's bus tests on a private session bus: the program is registered
# into a temporary data folder first, so that the bus starts it on request. The second
# argument is the test data folder the build expanded (KY_SHARED_DATA, when set, is read
# instead); without it the tests fail, naming the folder.
set -euo pipefail
program="$1"
shared="${KY_SHARED_DATA:-$2}"
if [ ! -d "$shared" ]; then
  echo "the test data folder $shared is missing" >&2
  exit 1
fi
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
"$program" -REGSERVER > /dev/null
# Not exec: the folder goes when the shell ends.
dbus-run-session -- /usr/bin/python3 "$here/automation_bus_test.py" "$program" "$shared" "$work"
