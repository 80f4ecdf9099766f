#!/usr/bin/env bash
# The clang step of CI (make clang-check): every translation unit the build compiles (src/
# and tests/: libraries, forms and test programs, in the build's own form: the same unity
# batches and precompiled headers) compiled by clang 14 syntax only, with the build's flags
# and warnings as errors. CI builds and tests with GCC; this step fails it on what only clang
# reports (a view of a temporary, a lambda capturing a structured binding, an override left
# unmarked, a name of one file of a batch shadowing a file-local name of an earlier one ...)
# for a fraction of a clang build's cost: no objects are made and nothing is linked. See
# docs/design/build.md, "Compile checks".
#
#   scripts/clang-check.sh [--build DIR] [--jobs N] [PATH ...]
#
#   --build  the clang build folder (default build-clang-check; configured when missing or
#            configured without the library batches)
#   --jobs   compilations at once (default: JOBS, else the number of cores)
#   PATH     the files or folders to check (default: src tests)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-clang-check
jobs=${JOBS:-$(nproc)}
paths=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) paths+=("$1"); shift ;;
  esac
done

bash scripts/install-deps.sh --clang
if [ ! -f "$build/build.ninja" ] || grep -q '^KY_UNITY_BUILD:BOOL=OFF' "$build/CMakeCache.txt"; then
  # The batches of the build, libraries and test programs alike.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKY_UNITY_BUILD=ON > /dev/null
fi
[ ${#paths[@]} -eq 0 ] && paths=(src tests)
# The precompiled headers the translation units are compiled with (the tests' two only when
# tests are checked).
pch=(ky_pch_core ky_pch_forms ky_pch_forms_paint)
case " ${paths[*]} " in *" tests"*|*" ."*) pch+=(ky_pch_test ky_pch_forms_test) ;; esac
cmake --build "$build" -j "$jobs" --target "${pch[@]}"
python3 scripts/compile-check.py --build "$build" --syntax --jobs "$jobs" "${paths[@]}"
