#!/bin/bash
# A case saved past the file size limit (ulimit -f) with SIGXFSZ at its default: the program
# is not killed by the signal; the save fails naming the file and the reason, the run ends
# with a non-zero status, and no temporary file is left beside the target.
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
echo "1 passed, 0 failed"
