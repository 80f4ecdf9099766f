#!/bin/bash
# A case saved, and a workbook sent, past the file size limit (ulimit -f) with SIGXFSZ at its
# default: the program is not killed by the signal; the write fails naming the file and the
# reason, the run ends with a non-zero status, and no temporary file or part of the file is
# left beside the target (the workbook library's scratch files cut short included).
# Usage: run_file_size_limit_test.sh <Korvanto> <a case file>
set -u
program=$1
case_file=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$case_file" "$dir/case.cf"
cat > "$dir/write.aux" <<'AUX'
SCRIPT
{
OpenCase("case.cf", CF);
SaveCase("big.aux", AUX);
}
AUX
cd "$dir" || exit 1
output=$( (trap - XFSZ; ulimit -f 16; exec env HOME="$dir" "$program" --no-window write.aux) 2>&1 )
status=$?
fail() { echo "FAILED: $1"; echo "status $status; output:"; echo "$output"; exit 1; }
[ "$status" -ne 0 ] || fail "the run answered success"
[ "$status" -lt 128 ] || fail "the run was ended by a signal"
grep -q 'big.aux' <<<"$output" || fail "the error does not name the file"
grep -q 'File too large' <<<"$output" || fail "the error does not say why"
leftovers=$(find "$dir" -name '*.tmp-*')
[ -z "$leftovers" ] || fail "temporary files were left: $leftovers"
[ ! -e "$dir/big.aux" ] || fail "a part of the file was left"
cat > "$dir/sheet.aux" <<'AUX'
SCRIPT
{
OpenCase("case.cf", CF);
SendToExcel(Bus, [BusNum, BusName, BusNomVolt, BusPUVolt, BusAngle], "", "sheet.xlsx");
}
AUX
output=$( (trap - XFSZ; ulimit -f 4; exec env HOME="$dir" "$program" --no-window sheet.aux) 2>&1 )
status=$?
[ "$status" -ne 0 ] || fail "the workbook past the limit answered success"
[ "$status" -lt 128 ] || fail "the workbook run was ended by a signal"
grep -q 'sheet.xlsx' <<<"$output" || fail "the workbook error does not name the file"
grep -q 'File too large' <<<"$output" || fail "the workbook error does not say why"
grep -q '\[ERROR\]' <<<"$output" && fail "the workbook library's own lines reached the output"
leftovers=$(find "$dir" -name 'sheet.xlsx*')
[ -z "$leftovers" ] || fail "a part of the workbook was left: $leftovers"
echo "2 passed, 0 failed"
