#!/bin/bash
# The build installed into a prefix of its own (cmake --install --prefix, what `make install
# PREFIX=...` runs): the program with its data beside it and its command on bin/, a desktop
# entry that desktop-file-validate accepts and that opens every file type the install adds
# with the installed program (gio, as a file manager asks the desktop, names it for each), an
# icon, and MIME types that shared-mime-info compiles for the case, display and auxiliary files. The installed program runs a bundled script without a
# window; started as a user's window on desktop folders of the test's own, it leaves an entry
# that passes the file as it is and mends one that does not.
# Usage: run_install_test.sh <build folder>
set -u
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefix="$dir/prefix"
fail() { echo "FAILED: $1"; [ -n "${output:-}" ] && echo "$output"; exit 1; }

output=$(cmake --install "$build" --prefix "$prefix" 2>&1) || fail "cmake --install failed"

# The program and what it reads from its own folder.
program="$prefix/lib/korvanto/Korvanto"
[ -x "$program" ] || fail "no program in $prefix/lib/korvanto"
home=$(dirname "$program")
for file in KyLang_EN.BIN KORVANTO.CHM help/index.html solve.aux ieee14.aux training/ieee14_training.kyp \
            Korvanto.defaults.conf KyCalcBridge.py "Block Diagrams.pdf" AUX_FORMAT.md; do
  [ -f "$home/$file" ] || fail "$file is not beside the installed program"
done
[ "$(readlink -f "$prefix/bin/korvanto")" = "$(readlink -f "$program")" ] || fail "bin/korvanto does not run the program"

# The desktop entry.
entry="$prefix/share/applications/com.korvantine.korvanto.desktop"
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
  output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses the entry"
  [ -z "$output" ] || fail "desktop-file-validate warns"
fi
grep -qxF "Exec=$prefix/bin/korvanto %f" "$entry" || { output=$(cat "$entry"); fail "Exec is not the installed program with its file"; }
# A prefix with a blank: the command is quoted as the desktop entry format asks.
output=$(cmake --install "$build" --prefix "$dir/a prefix" 2>&1) || fail "cmake --install into a prefix with a blank failed"
grep -qxF "Exec=\"$dir/a prefix/bin/korvanto\" %f" "$dir/a prefix/share/applications/com.korvantine.korvanto.desktop" ||
  { output=$(cat "$dir/a prefix/share/applications/com.korvantine.korvanto.desktop"); fail "a command with a blank is not quoted"; }
rm -rf "$dir/a prefix"
# Every MIME type the install adds is one the entry opens.
types="$prefix/share/mime/packages/com.korvantine.korvanto.xml"
installed=$(grep -o '<mime-type type="[^"]*"' "$types" | sed 's/.*type="//; s/"$//')
[ "$(wc -l <<<"$installed")" -eq 8 ] || { output=$installed; fail "the install adds other MIME types than the eight"; }
for type in $installed; do
  grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "the entry does not open $type"
done

# The icon and the MIME types, as the desktop reads them.
icon="$prefix/share/icons/hicolor/scalable/apps/com.korvantine.korvanto.svg"
output=$(xmllint --noout "$icon" 2>&1) || fail "the icon is not an SVG file"
output=$(xmllint --noout "$types" 2>&1) || fail "the MIME types file is not XML"
for glob in 'application/x-korvanto-case:\*.kyb' 'application/x-korvanto-training-case:\*.kyo' \
            'application/x-korvanto-project:\*.kyp' 'application/x-korvanto-oneline:\*.kyd' \
            'application/x-korvanto-display-aux:\*.axd' 'application/x-korvanto-aux:\*.aux'; do
  grep -q ":$glob\$" "$prefix/share/mime/globs2" || { output=$(cat "$prefix/share/mime/globs2"); fail "shared-mime-info has no $glob"; }
done

# The installed program runs a bundled script without a window.
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
export XDG_DATA_DIRS="$prefix/share" TMPDIR="$dir/tmp"
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DISPLAY
mkdir -p "$HOME" "$TMPDIR"

# The desktop, as the file manager asks it (gio), names the program for every type.
if command -v gio >/dev/null; then
  for type in $installed; do
    output=$(gio mime "$type" 2>&1)
    sed -n '/^Registered applications:/,/^[^[:space:]]/p' <<<"$output" | grep -q "^[[:space:]]*com.korvantine.korvanto.desktop$" ||
      fail "gio mime names no program of the install for $type"
  done
fi
output=$("$prefix/bin/korvanto" --no-window "$home/solve.aux" 2>&1) || fail "the installed program did not run solve.aux"
# A file the desktop entry opens, as a double click passes it: the edition's own case.
printf 'SCRIPT\n{\nSaveCase("%s", KYO);\n}\n' "$dir/trainee.kyo" | cat "$home/ieee14.aux" - > "$dir/save.aux"
output=$("$prefix/bin/korvanto" --no-window "$dir/save.aux" 2>&1) || fail "the installed program did not save a .kyo"
output=$("$prefix/bin/korvanto" --no-window "$dir/trainee.kyo" 2>&1) || fail "the installed program did not open a .kyo"

# Started as a user's window (offscreen), the association check: the installed entry, named
# the default, passes the file and stays as it is; a user's entry of the program that does
# not pass it is mended.
cat > "$dir/end.aux" <<'AUX'
SCRIPT
{
ExitProgram;
}
AUX
mkdir -p "$XDG_CONFIG_HOME"
printf '[Default Applications]\napplication/x-korvanto-case=com.korvantine.korvanto.desktop\n' > "$XDG_CONFIG_HOME/mimeapps.list"
[ "$(xdg-mime query default application/x-korvanto-case)" = com.korvantine.korvanto.desktop ] || fail "xdg-mime does not see the default"
run_window() { QT_QPA_PLATFORM=offscreen WAYLAND_DISPLAY=ky-none "$prefix/bin/korvanto" "$dir/end.aux" 2>&1; }
output=$(run_window) || fail "the installed program's window did not start and end"
[ ! -e "$XDG_DATA_HOME/applications/com.korvantine.korvanto.desktop" ] || fail "an entry that passes the file was written again"
mkdir -p "$XDG_DATA_HOME/applications"
sed 's/ %f$//' "$entry" > "$XDG_DATA_HOME/applications/com.korvantine.korvanto.desktop"
output=$(run_window) || fail "the installed program's window did not start and end with the broken entry"
grep -q "passes it now" <<<"$output" || fail "the log does not say the entry was mended"
grep -qxF "Exec=$prefix/bin/korvanto %f" "$XDG_DATA_HOME/applications/com.korvantine.korvanto.desktop" ||
  { output=$(cat "$XDG_DATA_HOME/applications/com.korvantine.korvanto.desktop"); fail "the user's entry was not mended"; }
echo "The installed program, its desktop entry, icon and MIME types are as they should be."
