#!/usr/bin/env bash
# install.sh -- `cmake --install` into a temporary prefix: exactly the two programs, the desktop
# entry (valid, naming an installed program and icon), the hicolor icons at their sizes and the
# two man pages (rendering without warnings, naming every option the programs know); the
# installed capture tool, run from elsewhere, records frames identical to the build tree's.
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing (scripts/setup.sh installs desktop-file-utils)"
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "install failed"; }

# Exactly these files.
expected="bin/zentrovia
bin/zentrovia-capture
share/applications/zentrovia.desktop
share/icons/hicolor/128x128/apps/zentrovia.png
share/icons/hicolor/256x256/apps/zentrovia.png
share/icons/hicolor/64x64/apps/zentrovia.png
share/man/man1/zentrovia-capture.1
share/man/man6/zentrovia.6"
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files:
$actual"
for p in zentrovia zentrovia-capture; do [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"; done

# The desktop entry: valid, and what it names is installed.
desktop=$prefix/share/applications/zentrovia.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -q '^Icon=zentrovia$' "$desktop" || fail "the entry's icon is not 'zentrovia'"
while read -r exe; do
  [ -x "$prefix/bin/$exe" ] || fail "the entry runs '$exe', which is not installed"
done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")

# Icons: PNGs of their folder's size (width and height from the IHDR chunk).
for size in 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/zentrovia.png
  sig=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
  [ "$sig" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  dims=$(od -An -tu1 -j16 -N8 "$icon" |
    awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

# Man pages: render without a warning, and name every option of the programs' own lists.
render() {
  if command -v man >/dev/null; then
    LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings=w -l "$1" 2>"$tmp/man.err" | col -b
  elif command -v groff >/dev/null; then
    groff -man -Tutf8 -ww "$1" 2>"$tmp/man.err" | col -b
  else
    fail "neither man nor groff is installed (scripts/setup.sh installs man-db)"
  fi
  [ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err" >&2; return 1; }
}
render "$prefix/share/man/man6/zentrovia.6" >"$tmp/zentrovia.txt" || fail "zentrovia.6 renders with warnings"
render "$prefix/share/man/man1/zentrovia-capture.1" >"$tmp/capture.txt" ||
  fail "zentrovia-capture.1 renders with warnings"
grep -q '^NAME' "$tmp/zentrovia.txt" && grep -q '^NAME' "$tmp/capture.txt" || fail "a man page has no NAME"
"$prefix/bin/zentrovia-capture" --help >"$tmp/help.txt" 2>&1 || true
options=$(grep -o -- '--[a-z][a-z-]*' "$tmp/help.txt" | sort -u)
[ -n "$options" ] || fail "the capture tool's --help lists no options"
for o in $options; do
  grep -q -- "$o\b" "$tmp/capture.txt" || fail "zentrovia-capture.1 does not mention $o"
done
# The demo's option list, without a display: on stdout, exit code 0.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/zentrovia" -x </dev/null >"$tmp/list.txt" 2>/dev/null
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "the installed demo's option list gave exit code $rc"
letters=$(sed -n 's/^\([0-9A-Z]\): .*/\1/p' "$tmp/list.txt")
[ -n "$letters" ] || fail "no option list from the installed demo"
for l in $letters; do
  grep -Eq "^ +$l( |$)" "$tmp/zentrovia.txt" || fail "zentrovia.6 does not list the option $l"
done
# Both programs say their name and version, and their man pages show how to ask.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for p in zentrovia zentrovia-capture; do
  v=$("$prefix/bin/$p" --version) || fail "$p --version failed"
  [ "$v" = "$p $version" ] || fail "$p --version printed '$v', not '$p $version'"
done
grep -q -- '--version' "$tmp/zentrovia.txt" || fail "zentrovia.6 does not mention --version"
echo "man pages: the capture tool's $(echo $options | wc -w) options and the demo's" \
  "$(echo $letters | wc -w) letters"

# The installed capture tool, from another folder, records what the build tree's does.
mkdir "$tmp/run"
(cd "$tmp/run" && "$prefix/bin/zentrovia-capture" --start-row logo --frames 12 --png png \
  --png-frames 0,11 --timeline installed.tsv --wav installed.wav) || fail "the installed capture tool failed"
"$build/zentrovia-capture" --start-row logo --frames 12 --timeline "$tmp/built.tsv" --wav "$tmp/built.wav" ||
  fail "the build tree's capture tool failed"
[ "$(ls "$tmp/run/png" | wc -l)" -eq 2 ] || fail "the installed capture tool wrote $(ls "$tmp/run/png" | wc -l) PNGs, not 2"
cmp -s "$tmp/run/installed.tsv" "$tmp/built.tsv" || fail "the installed capture's timeline differs"
cmp -s "$tmp/run/installed.wav" "$tmp/built.wav" || fail "the installed capture's audio differs"
[ "$(wc -l <"$tmp/built.tsv")" -ge 12 ] || fail "the timeline has $(wc -l <"$tmp/built.tsv") lines"
echo "install: ok"
