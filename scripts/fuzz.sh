#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# for a given time each and prints, per target, the seconds it ran, the inputs run, the
# coverage reached and the findings. See docs/design/build.md, "Fuzzing".
#
#   scripts/fuzz.sh [--time SECONDS] [--parallel N] [--jobs N] [--build DIR] [--work DIR]
#                   [--corpus DIR] [--no-build] [--report] [--check] [TARGET ...]
#
#   --time      seconds per target (default 600)
#   --parallel  targets run at once, each single-threaded (default 2)
#   --jobs      compile jobs of the build (default 2)
#   --build     the fuzz build folder (default build-fuzz); configured with clang and
#               -DKY_FUZZ=ON when it does not exist yet (clang is installed when missing)
#   --work      seeds, findings and logs (default <build>/fuzz-work)
#   --corpus    the corpora, one folder per target (default <work>/corpus)
#   --no-build  use the targets as they are built
#   --report    run nothing: print the table of the last runs
#   --check     exit 1 when a run left a finding (CI runs the targets briefly with it)
#   TARGET      raw seq ieee epc ipf ems flowgates native aux_data aux_script tsb append append_native dyr
#               ptidrawing tsrecords tsresults txstream dyd swi oneline axd colormap project
#               shapefile geography monitored hourly contingency gentext casetext results
#               viewfiles (default: all)
#
# Folders given by a relative name are taken from the folder the script is started in.
# Corpora grow across runs (<corpus>/<target>); each run starts from them and from fresh seeds
# (<work>/seeds, written by fuzz_seeds). A target runs in libFuzzer's fork mode: the inputs
# run in a child process that a crash, a leak, a timeout or a lack of memory ends, and the
# parent starts the next one, so the target fuzzes for its whole time. Every finding is kept
# (<work>/findings/<target>/crash-*, leak-*, timeout-*, oom-*; a later run adds to them);
# reproduce one with "<build>/bin/fuzz_<target> <file>". Coverage is the share of instrumented
# edges of the target's reader sources that the corpus and the seeds reach (libFuzzer's
# -print_coverage), counted over every function of the sources and over the functions the
# reader reaches (scripts/fuzz-reach.py: covered, or reached in the program's call graph from
# the target's entry or a covered function).
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD

time_per_target=600
parallel=2
jobs=2
check=0
build=build-fuzz
work=""
corpus_root=""
do_build=1
report_only=0
targets=()
all_targets=(raw seq ieee epc ipf ems flowgates native aux_data aux_script tsb append append_native dyr ptidrawing tsrecords tsresults
             txstream dyd swi oneline axd colormap project shapefile geography monitored hourly contingency gentext
             casetext results viewfiles)

while [ $# -gt 0 ]; do
  case "$1" in
    --time) time_per_target=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --check) check=1; shift ;;
    --build) build=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --corpus) corpus_root=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --report) report_only=1; do_build=0; shift ;;
    -h|--help) sed -n '2,34p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
# A relative folder is the caller's, not the tree's.
in_caller() { case "$1" in /*) realpath -m "$1" ;; *) realpath -m "$caller/$1" ;; esac; }
build=$(in_caller "$build")
[ -z "$work" ] && work=$build/fuzz-work
work=$(in_caller "$work")
[ -z "$corpus_root" ] && corpus_root=$work/corpus
corpus_root=$(in_caller "$corpus_root")

# The sources whose coverage a target reports (a pattern of paths under src/).
sources_of() {
  case "$1" in
    raw) echo 'src/formats/pti/Raw(Reader|Records|Revision|Files|LoadTransactions)' ;;
    seq) echo 'src/formats/pti/SequenceData|src/analysis/fault/(OlderSequenceData|FaultSequenceData)' ;;
    ieee) echo 'src/formats/ieee/IEEECase(Parser|Builder|Files)' ;;
    epc) echo 'src/formats/epc/EPC([A-Z][a-z]+Data|Reader|DeviceSections|Files)' ;;
    ipf) echo 'src/formats/ipf/IPF(Reader|BusCards|BranchCards|Files)' ;;
    ems) echo 'src/formats/ems/EMS' ;;
    flowgates) echo 'src/formats/flowgates/' ;;
    native) echo 'src/files/Native|Record\.cpp|SubData' ;;
    aux_data) echo 'src/files/(CustomAuxFileData|AuxGrammar)|SubData|SubDataRow' ;;
    aux_script) echo 'src/script/' ;;
    tsb) echo 'src/analysis/timestep/(TSBFile|TimePoint)' ;;
    append) echo 'src/files/CaseFileDispatch|Append' ;;
    append_native) echo 'src/files/(CaseFileDispatch|Native)|Append|Record\.cpp' ;;
    dyr) echo 'src/formats/pti/DyrFile' ;;
    ptidrawing) echo 'src/formats/ptidrawing/' ;;
    tsrecords) echo 'src/stability/records/(MachineModel|LoadModels|TSSolution|TSEvent|RelayModels|DCLineModels)' ;;
    tsresults) echo 'src/stability/records/(TSResults|TSResultSelection|TSSnapShot)' ;;
    txstream) echo 'src/stability/(engine/|records/TxInputStream)' ;;
    dyd) echo 'src/formats/dynamics/Dyd' ;;
    swi) echo 'src/formats/dynamics/Swi' ;;
    oneline) echo 'src/oneline/(OnelineFile|OnelineRecord|ScreenObject|WindowRecords)' ;;
    axd) echo 'src/oneline/io/(DisplayAuxFile|DisplayListBlocks|StyleAuxBlocks)' ;;
    colormap) echo 'src/objects/ColorMap' ;;
    project) echo 'src/app/shell/ProjectFile' ;;
    shapefile) echo 'src/oneline/geography/(ShapeFile|DBaseTable)' ;;
    geography) echo 'src/oneline/geography/Borders|src/oneline/insert/GeoInsertion' ;;
    monitored) echo 'src/analysis/limitmonitoring/MonitoredElementsFile' ;;
    hourly) echo 'src/analysis/timestep/HourlyDataFiles' ;;
    contingency) echo 'src/analysis/contingency/(CTGTextFile|CTGPTIFiles|CTGFileLines|CTGListCommands)' ;;
    gentext) echo 'src/grids/GenTextDataFiles' ;;
    casetext) echo 'src/formats/pti/(CapabilityCurves|SubsystemImport)|src/grids/OlderText|src/case/tools/(CompositeBusRenumbering|BusNumberSwap|EquivalentSelection)|src/case/powersystem/PowerSystemParticipation|src/analysis/sensitivity/MWDistance|src/analysis/opf/OPFCustomFile|src/analysis/simulation/EventScript|src/case/tools/BusGroupSwap|src/dialogs/injection/InjectionGroupRecordsGrid' ;;
    results) echo 'src/analysis/timestep/(TimeStepResultsFiles|TimeStepResultsArchive|TSBFile)|src/analysis/qv/(QVResultFiles|QVObjectTypes)' ;;
    viewfiles) echo 'src/plots/ChartTemplate|src/app/shell/Help\.|src/oneline/Picture\.|src/foundation/BitmapFile|src/oneline/insert/Insert(Object)?Tools|src/oneline/fieldoptions/BusViewCustomization' ;;
  esac
}

# The dictionary of a target: the one fuzz_seeds makes from the reader's own tables, the
# hand-written one of fuzz/dicts (numbers and marks around the words), or both.
dict_of() {
  local made=$work/seeds/dicts/$1.dict hand=$root/fuzz/dicts/$1.dict
  case "$1" in
    append)
      cat "$work/seeds/dicts/aux_data.dict" "$work"/seeds/dicts/{ieee,epc,ems}.dict fuzz/dicts/{raw,ieee,epc,ipf,ems}.dict \
        > "$work/append.dict"
      echo "$work/append.dict" ;;
    *)
      if [ -f "$made" ] && [ -f "$hand" ]; then
        cat "$made" "$hand" > "$work/$1.dict"
        echo "$work/$1.dict"
      elif [ -f "$made" ]; then
        echo "$made"
      elif [ -f "$hand" ]; then
        echo "$hand"
      fi ;;
  esac
  return 0
}

if [ $do_build -eq 1 ]; then
  if [ ! -f "$build/build.ninja" ]; then
    bash scripts/install-deps.sh --clang
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKY_FUZZ=ON
  fi
  cmake --build "$build" -j"$jobs" --target fuzz
fi

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_target() {
  local t=$1
  local corpus=$corpus_root/$t findings=$work/findings/$t log=$work/logs/$t.log dict started
  mkdir -p "$corpus" "$findings" "$work/scratch/$t" "$work/logs" "$work/seeds/$t"
  dict=$(dict_of "$t")
  started=$(date +%s)
  # Fork mode: a finding ends the child that ran it, never the run; new inputs are merged
  # into the first corpus folder.
  KY_FUZZ_SCRATCH=$work/scratch/$t "$build/bin/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$time_per_target" -max_len=65536 -timeout=30 -rss_limit_mb=2560 \
    ${dict:+-dict="$dict"} -artifact_prefix="$findings/" "$corpus" "$work/seeds/$t" > "$log" 2>&1 || true
  echo $(( $(date +%s) - started )) > "$work/logs/$t.seconds"
  # The coverage of the corpus, by function, for the report.
  KY_FUZZ_SCRATCH=$work/scratch/$t "$build/bin/fuzz_$t" -runs=0 -print_coverage=1 -timeout=30 \
    -rss_limit_mb=2560 "$corpus" "$work/seeds/$t" > "$work/logs/$t.coverage" 2>&1 || true
  # The program's call graph, kept for the report.
  reach_of "$t" > /dev/null
}

# The two figures of a target's reader edges, tab-separated: over every function of its
# sources, and over the functions its reader reaches.
reach_of() {
  python3 "$root/scripts/fuzz-reach.py" --coverage "$work/logs/$1.coverage" --sources "$(sources_of "$1")" \
    --binary "$build/bin/fuzz_$1" --cache "$work/logs/$1.calls.gz" 2>/dev/null || printf -- '-\t-\n'
}

if [ $report_only -eq 0 ]; then
  rm -rf "$work/seeds"
  "$build/bin/fuzz_seeds" "$work/seeds"
  running=0
  for t in "${targets[@]}"; do
    echo "fuzzing $t for $time_per_target s"
    run_target "$t" &
    running=$((running + 1))
    if [ $running -ge "$parallel" ]; then
      wait -n || true  # a target that could not start must not end the others
      running=$((running - 1))
    fi
  done
  wait
fi

# ---- The report ----
# Per target: the seconds it fuzzed, the inputs run and their rate, libFuzzer's coverage and
# features (the last status line of the fork-mode parent), the corpus, the share of the
# edges of the target's reader sources that the corpus and the seeds reach (of every function
# of the sources, and of the functions the reader reaches), and the findings.
# The figures first, for every target at once, --parallel at a time: a program's call graph
# takes about a minute to make where a run did not keep it.
running=0
for t in "${targets[@]}"; do
  [ -f "$work/logs/$t.coverage" ] || continue
  reach_of "$t" > "$work/logs/$t.reach" &
  running=$((running + 1))
  if [ $running -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=0
printf '%-11s %7s %11s %7s %8s %8s %7s  %-19s %-19s %s\n' target seconds inputs exec/s cov ft corpus \
  "sources' edges" "reader's edges" findings
for t in "${targets[@]}"; do
  log=$work/logs/$t.log
  [ -f "$log" ] || continue
  status=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -1 || true)
  execs=$(sed -E -n 's/^#([0-9]+): .*/\1/p' <<< "$status")
  cov=$(sed -E -n 's/.* cov: ([0-9]+) .*/\1/p' <<< "$status")
  ft=$(sed -E -n 's/.* ft: ([0-9]+) .*/\1/p' <<< "$status")
  speed=$(sed -E -n 's/.* exec\/s:? ([0-9]+) .*/\1/p' <<< "$status")
  seconds=$(cat "$work/logs/$t.seconds" 2>/dev/null || true)
  finished=$(grep -c 'INFO: exiting: ' "$log" || true)
  corpus=$(find "$corpus_root/$t" -type f | wc -l)
  every=- reached=-
  [ -s "$work/logs/$t.reach" ] && IFS=$'\t' read -r every reached < "$work/logs/$t.reach"
  found=$(find "$work/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-11s %7s %11s %7s %8s %8s %7s  %-19s %-19s %s\n' "$t" "${seconds:--}" "${execs:--}" "${speed:--}" \
    "${cov:--}" "${ft:--}" "$corpus" "$every" "$reached" "$found"
  find "$work/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
    -printf '              %p\n'
  # A run without its closing line or its figures stopped before its time (see its log).
  if [ "$found" -gt 0 ] || [ -z "$execs" ] || [ "$finished" -eq 0 ]; then
    failed=$((failed + 1))
    { [ -z "$execs" ] || [ "$finished" -eq 0 ]; } && echo "              $t did not run its time: $log"
  fi
done
if [ $check -eq 1 ] && [ $failed -gt 0 ]; then
  echo "$failed target(s) with findings or without a finished run" >&2
  exit 1
fi
