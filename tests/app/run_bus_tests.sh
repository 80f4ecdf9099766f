#!/usr/bin/env bash
# Runs the automation server's bus tests on a private session bus: the program is registered
# into a temporary data folder first, so that the bus starts it on request. The shared case
# folder is found now: KY_SHARED_DATA, else ../shared/data or ../../shared/data of the
# checkout given as the second argument; without it the tests fail, naming the folder.
set -euo pipefail
program="$1"
checkout="$2"
shared="${KY_SHARED_DATA:-}"
if [ -z "$shared" ]; then
  shared="$checkout/../shared/data"
  [ -d "$shared" ] || [ ! -d "$checkout/../../shared/data" ] || shared="$checkout/../../shared/data"
fi
if [ ! -d "$shared" ]; then
  echo "the shared data folder $shared is missing (set KY_SHARED_DATA to its path)" >&2
  exit 1
fi
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
"$program" -REGSERVER > /dev/null
exec dbus-run-session -- /usr/bin/python3 "$here/automation_bus_test.py" "$program" "$shared" "$work"
