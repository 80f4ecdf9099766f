#!/usr/bin/env bash
# Measures a cold build and test run of a fresh clone, the way a new CI machine sees it:
# ccache off, a given number of jobs (2 by default, like a small CI machine).
#
#   scripts/build-time.sh [--jobs N] [--keep] [REV]
#
# REV (default HEAD) is cloned from this repository into a temporary folder, configured
# with CMake and Ninja in Release, built and tested. The script prints wall, user and
# system seconds of the configure, build and test steps and the ten most expensive build
# steps from Ninja's log. --keep leaves the folder behind for a closer look.
set -euo pipefail

jobs=2
keep=0
rev=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) rev="$1"; shift ;;
  esac
done

repo="$(cd "$(dirname "$0")/.." && pwd)"
bash "$repo/scripts/install-deps.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/ky-build-time.XXXXXX")"
cleanup() { if [ "$keep" -eq 0 ]; then rm -rf "$work"; else echo "kept: $work"; fi; }
trap cleanup EXIT

git clone -q --no-hardlinks "$repo" "$work/src"
git -C "$work/src" checkout -q "$rev"
commit="$(git -C "$work/src" rev-parse --short HEAD)"

export CCACHE_DISABLE=1
timing="$work/timing"

step() {
  local name="$1"; shift
  /usr/bin/time -f "$name %e %U %S" -a -o "$timing" "$@"
}

step configure cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER= > "$work/configure.log"
step build cmake --build "$work/build" -j "$jobs" > "$work/build.log"
step test ctest --test-dir "$work/build" -j "$jobs" --output-on-failure > "$work/test.log" || {
  tail -40 "$work/test.log"; echo "tests failed"; exit 1; }

echo "commit $commit, $jobs jobs, ccache off, $(nproc) cores on this machine"
printf '%-10s %10s %10s %10s\n' step wall_s user_s sys_s
while read -r name wall user sys; do
  printf '%-10s %10.1f %10.1f %10.1f\n' "$name" "$wall" "$user" "$sys"
done < "$timing"
grep -E 'tests passed|tests failed' "$work/test.log" || true

echo
echo "most expensive build steps (seconds, from .ninja_log):"
awk 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000.0, $4 }' "$work/build/.ninja_log" \
  | sort -rn | head -10
