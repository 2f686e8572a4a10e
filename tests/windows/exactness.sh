#!/usr/bin/env bash
# exactness.sh -- the Windows capture tool under Wine against the native one: the timelines
# of rows 0-3 (from the start until row 4 is first shown), of rows 13 and 15 whole, and 30 s of
# each song as WAV, byte for byte; outputs in a folder with a non-ASCII name; what the Windows
# build cannot do refused with exit 2. Skipped (77) without the Windows build or Wine.
#   exactness.sh BUILD SOURCE   (BUILD: the native release tree; SOURCE/build/windows the other)
set -euo pipefail
build=$1 source=$2
native=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/wine_common.bash"

# CASE KIND ARGS...: the same capture natively and under Wine; the outputs must be equal.
same() {
  local name=$1 kind=$2
  shift 2
  "$native" "$@" "--$kind" "$tmp/native.out" >/dev/null 2>&1 || fail "$name: native capture failed"
  wine_run zentrovia-capture "$@" "--$kind" "$tmp/windows.out" >/dev/null 2>"$tmp/err" ||
    fail "$name: capture under Wine failed: $(head -2 "$tmp/err")"
  [ -s "$tmp/native.out" ] || fail "$name: no native output"
  cmp -s "$tmp/native.out" "$tmp/windows.out" ||
    fail "$name: the Windows build differs: $(cmp "$tmp/native.out" "$tmp/windows.out" 2>&1 | head -1)"
  echo "$name: identical ($(wc -c <"$tmp/native.out") bytes)"
}

same "rows 0-3" timeline --stop-after-row 4:0
same "row 13" timeline --start-row 13 --stop-after-row 14:0
same "row 15" timeline --start-row 15 --stop-after-row 16:0
same "song 0, 30 s" wav --song 0 --seconds 30
same "song 1, 30 s" wav --song 1 --seconds 30

# A folder named with letters beyond ASCII: the names reach the system as UTF-16, and each
# output is renamed onto its name whole, leaving no temporary file beside it.
dir="$tmp/Grüße Ωmega"
mkdir "$dir"
"$native" --frames 140 --timeline "$tmp/native.tsv" --wav "$tmp/native.wav" >/dev/null 2>&1
wine_run zentrovia-capture --frames 140 --timeline "$dir/späť.tsv" --wav "$dir/späť.wav" \
  >/dev/null 2>"$tmp/err" || fail "non-ASCII folder: $(head -2 "$tmp/err")"
cmp -s "$tmp/native.tsv" "$dir/späť.tsv" || fail "non-ASCII folder: the timeline differs"
cmp -s "$tmp/native.wav" "$dir/späť.wav" || fail "non-ASCII folder: the WAV differs"
[ "$(ls -A "$dir" | wc -l)" -eq 2 ] || fail "non-ASCII folder: left behind: $(ls -A "$dir")"
echo "non-ASCII folder: both outputs whole under their names"

# What this build cannot serve: refused before the first frame, exit 2, no file made.
for args in "--frames 10 --video $tmp/x.mp4" "--frames 10 --png $tmp/frames"; do
  set +e
  wine_run zentrovia-capture $args >/dev/null 2>"$tmp/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$args: exit $rc, not 2"
  grep -q "^zentrovia-capture: " "$tmp/err" || fail "$args: no message"
  [ ! -e "$tmp/x.mp4" ] && [ ! -e "$tmp/frames" ] || fail "$args: left an output"
  echo "$args: refused ($(head -1 "$tmp/err"))"
done
echo "windows exactness: ok"
