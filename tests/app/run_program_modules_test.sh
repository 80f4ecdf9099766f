#!/bin/bash
# The program's windows and its session-bus server are modules beside it: the program itself
# and the libraries it needs link no Qt library; a copy of the program with its caption file
# and without either module solves a case by script with no window, and a start that needs
# its window or the bus says which module it could not load and ends with a non-zero status.
# The archive libraries are loaded by the first workbook written. Beside its modules, the
# program's window start loads the window module (whose references
# to the core the program's exports answer) and runs a script to its end.
# Usage: run_program_modules_test.sh <Korvanto> <a case file>
set -u
program=$1
case_file=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $1"; [ -n "${output:-}" ] && echo "$output"; exit 1; }

output=$(ldd "$program" 2>&1) || fail "ldd cannot read the program"
! grep -qi 'libQt' <<<"$output" || fail "the program links Qt libraries"
# The ZIP library and the workbook writer (with the cryptography library they bring) and the
# KML export's XML library are loaded by their first use, not at every start.
! grep -qiE 'libzip|libxlsxwriter|libcrypto|libxml2' <<<"$output" || fail "the program links the archive or XML libraries"
# ALGLIB is the eigen decomposition module's (KorvantoEigen.so), loaded by the first one.
! grep -qi 'libalglib' <<<"$output" || fail "the program links ALGLIB"
for module in KorvantoWindow.so KorvantoBus.so KorvantoEigen.so; do
  [ -f "$(dirname "$program")/$module" ] || fail "$module is not beside the program"
done

cp "$program" "$(dirname "$program")/KyLang_EN.BIN" "$dir/"
cp "$case_file" "$dir/case.cf"
cat > "$dir/solve.aux" <<'AUX'
SCRIPT
{
OpenCase("case.cf", CF);
EnterMode(RUN);
SolvePowerFlow;
SaveData("buses.aux", AUXDEF, Bus, [BusNum, BusPUVolt]);
SendToExcel(Bus, [BusNum, BusPUVolt], "", "buses.xlsx");
}
AUX
export HOME="$dir" XDG_CONFIG_HOME="$dir/config"
cd "$dir" || exit 1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY ./Korvanto --no-window solve.aux 2>&1) || fail "the script did not run without the modules"
[ -s buses.aux ] || fail "the script wrote no bus voltages"
[ "$(head -c 2 buses.xlsx 2>/dev/null)" = "PK" ] || fail "the script wrote no workbook of the bus voltages"

cat > "$dir/exit.aux" <<'AUX'
SCRIPT
{
ExitProgram;
}
AUX
output=$(QT_QPA_PLATFORM=offscreen DISPLAY=:0 "$program" exit.aux 2>&1) || fail "the window start beside the modules failed"
! grep -q "could not be loaded" <<<"$output" || fail "the window start beside the modules did not load its module"
grep -q "Finished exit.aux" <<<"$output" || fail "the window start beside the modules did not run its script"

output=$(QT_QPA_PLATFORM=offscreen DISPLAY=:0 ./Korvanto solve.aux 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a window start without the window module answered success"
grep -q "KorvantoWindow.so could not be loaded" <<<"$output" || fail "the window start does not name the module"
output=$(./Korvanto -Embedding 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a server start without the bus module answered success"
grep -q "KorvantoBus.so could not be loaded" <<<"$output" || fail "the server start does not name the module"
echo "passed"
