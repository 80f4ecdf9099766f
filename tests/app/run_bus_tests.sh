#!/usr/bin/env bash
# Runs the automation server's bus tests on a private session bus: the program is registered
# into a temporary data folder first, so that the bus starts it on request.
set -euo pipefail
program="$1"
shared="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
"$program" -REGSERVER > /dev/null
exec dbus-run-session -- /usr/bin/python3 "$here/automation_bus_test.py" "$program" "$shared" "$work"
