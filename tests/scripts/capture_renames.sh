#!/usr/bin/env bash
# capture_renames.sh -- a signal while zentrovia-capture renames its finished outputs onto
# their names waits until every one is renamed: strace delivers SIGTERM as the first rename
# begins, and the run ends by it (exit 143) with all three new files there, none of the earlier
# ones, and no temporary file. (Skipped where strace is missing or may not trace.)
set -euo pipefail
build=$1
cap=$build/zentrovia-capture
skip() { echo "skipped: $*"; exit 77; }
command -v strace >/dev/null || skip "no strace"
command -v ffmpeg >/dev/null || skip "no ffmpeg"
strace -qq -o /dev/null true 2>/dev/null || skip "strace may not trace here"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for f in t.tsv w.wav v.mkv; do echo "from an earlier run" >"$tmp/$f"; done
rc=0
strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
  -e inject=rename,renameat,renameat2:signal=SIGTERM:when=1 \
  "$cap" --start-row 3 --frames 20 --timeline "$tmp/t.tsv" --wav "$tmp/w.wav" \
  --video "$tmp/v.mkv" >/dev/null 2>"$tmp/err" || rc=$?
[ "$rc" -eq 143 ] || { cat "$tmp/err"; echo "FAIL: exit $rc, not 143 (SIGTERM)"; exit 1; }
for f in t.tsv w.wav v.mkv; do
  ! grep -q "from an earlier run" "$tmp/$f" || { echo "FAIL: $f is the earlier one beside new files"; exit 1; }
done
[ "$(head -c 4 "$tmp/w.wav")" = RIFF ] && [ "$(head -c 6 "$tmp/t.tsv")" = "frame	" ] ||
  { echo "FAIL: the new files are not whole"; exit 1; }
[ -z "$(find "$tmp" -name '.*.??????')" ] || { echo "FAIL: left $(find "$tmp" -name '.*.??????')"; exit 1; }
echo "capture_renames: ok"
