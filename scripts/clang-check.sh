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
#   scripts/clang-check.sh [--build DIR] [--jobs N] [--since REV|all] [PATH ...]
#
#   --build  the clang build folder (default build-clang-check; configured when missing or
#            configured without the library batches)
#   --jobs   compilations at once (default: JOBS, else the number of cores)
#   --since  check only the translation units that a change since REV reaches, or all
#            (default: CLANG_CHECK_SINCE, else the branch's fork point from main, which
#            passed it; on main itself the commit .ci/clang-checked names, the last whose
#            every unit passed, else every unit)
#   --record after every unit passed, write the checked commit to .ci/clang-checked (the
#            working tree must hold no change of a source, header or build file)
#   --deps   the built folder whose dependency lists say what each unit reads (default build,
#            which CI's first step built); with none, every unit is checked
#   PATH     the files or folders to check (default: src tests)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-clang-check
jobs=${JOBS:-$(nproc)}
since=${CLANG_CHECK_SINCE:-}
deps=build
record=0
paths=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --since) since=$2; shift 2 ;;
    --deps) deps=$2; shift 2 ;;
    --record) record=1; shift ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) paths+=("$1"); shift ;;
  esac
done

[ ${#paths[@]} -eq 0 ] && paths=(src tests)
# What the check reads: a change elsewhere changes nothing it compiles.
checked_files=(src tests cmake CMakeLists.txt scripts/clang-check.sh scripts/compile-check.py)
# Main passed this check (CI runs it before a branch lands), so on a branch what a change since
# its fork point does not reach compiles as it did there.
if [ -z "$since" ]; then
  since=all
  for main in origin/main main; do
    git rev-parse -q --verify "$main^{commit}" > /dev/null || continue
    fork=$(git merge-base HEAD "$main") || break
    if [ "$fork" = "$(git rev-parse HEAD)" ]; then
      # On main itself what landed may be many commits that no check saw one by one: the
      # check starts from the last commit of main whose every unit passed it (recorded with
      # --record), when that commit is in this history.
      since=all
      checked=$(sed -n '1{s/[[:space:]]*$//;p}' .ci/clang-checked 2> /dev/null || true)
      if [ -n "$checked" ] && git rev-parse -q --verify "$checked^{commit}" > /dev/null &&
         git merge-base --is-ancestor "$checked" HEAD; then
        since=$checked
      fi
    else
      since=$fork
    fi
    break
  done
fi
only=()
if [ $record -eq 1 ]; then
  # What is recorded must be what was checked: a committed tree, every unit of src and tests.
  if [ "${paths[*]}" != "src tests" ]; then
    echo "--record: only a check of src and tests is recorded" >&2
    exit 2
  fi
  if [ -n "$(git status --porcelain -- "${checked_files[@]}")" ]; then
    echo "--record: the working tree has uncommitted changes of sources or build files" >&2
    exit 2
  fi
  since=all
fi
if [ "$since" != all ]; then
  # Nothing to compile when the change has no source, header or build file.
  if [ -z "$(git diff --name-only "$since" -- "${checked_files[@]}"
                  git ls-files --others --exclude-standard -- src tests cmake)" ]; then
    echo "No source, header or build file changed since $since: nothing to check"
    exit 0
  fi
  echo "Checking the units a change since $(git rev-parse --short "$since") reaches"
  only=(--since "$since" --deps "$deps")
fi
bash scripts/install-deps.sh --clang
if [ ! -f "$build/build.ninja" ] || grep -q '^KY_UNITY_BUILD:BOOL=OFF' "$build/CMakeCache.txt"; then
  # The batches of the build, libraries and test programs alike.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKY_UNITY_BUILD=ON > /dev/null
fi
# The folder's units as the tree now has them (CMake runs again when a folder gained a source).
ninja -C "$build" build.ninja > /dev/null
# The precompiled headers of the units checked are built first.
python3 scripts/compile-check.py --build "$build" --syntax --build-pch --jobs "$jobs" "${only[@]}" "${paths[@]}"
if [ $record -eq 1 ]; then
  git rev-parse HEAD > .ci/clang-checked.new && mv .ci/clang-checked.new .ci/clang-checked
  echo "Every unit passed at $(git rev-parse --short HEAD): recorded in .ci/clang-checked (commit it)"
fi
