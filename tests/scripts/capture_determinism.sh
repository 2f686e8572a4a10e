#!/usr/bin/env bash
# capture_determinism.sh -- two captures of the same command are bit-identical, a timeline is the
# same whether the pictures are converted for other outputs or not, a quit ends the run within a
# frame or two, and bad command lines are refused with exit code 2.
set -euo pipefail
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for run in a b; do
  "$cap" --start-row intro --frames 420 --timeline "$tmp/$run.tsv" --wav "$tmp/$run.wav" \
    --png "$tmp/$run" --png-frames 0,200-201,419 >/dev/null
done
cmp "$tmp/a.tsv" "$tmp/b.tsv"
# Alone, the timeline works its hashes out from the index pixels and palettes (here and in the
# 640x350 end scroller).
"$cap" --start-row intro --frames 420 --timeline "$tmp/c.tsv" 2>/dev/null
cmp "$tmp/a.tsv" "$tmp/c.tsv"
"$cap" --start-row end_scroller --frames 300 --timeline "$tmp/d.tsv" --png "$tmp/d" --png-frames 0 >/dev/null
"$cap" --start-row end_scroller --frames 300 --timeline "$tmp/e.tsv" 2>/dev/null
cmp "$tmp/d.tsv" "$tmp/e.tsv"
cmp "$tmp/a.wav" "$tmp/b.wav"
for f in "$tmp"/a/*.png; do cmp "$f" "$tmp/b/$(basename "$f")"; done
[ "$(ls "$tmp/a" | wc -l)" -eq 4 ] || { echo "expected 4 PNGs"; exit 1; }
[ "$(wc -l < "$tmp/a.tsv")" -eq 421 ] || { echo "expected 420 timeline lines"; exit 1; }
# 420 frames at 630 sample frames each, 4 bytes a frame, 80 header bytes.
[ "$(stat -c %s "$tmp/a.wav")" -ge $((80 + 420 * 630 * 4)) ] || { echo "short WAV"; exit 1; }

out=$("$cap" --start-row hidden --quit-at 30)
echo "$out"
frames=$(echo "$out" | sed -n 's/.*exit after \([0-9-]*\) frames/\1/p')
[ -n "$frames" ] && [ "$frames" -ge 0 ] && [ "$frames" -le 2 ] || { echo "quit took $frames frames"; exit 1; }

past=$(("$("$cap" --list-rows | tail -1 | awk '{ print $1 }')" + 1))  # the closing end marker
for bad in "--frames" "--frames x" "--start-row $past" "--size 0x0" "--bogus"; do
  set +e
  # shellcheck disable=SC2086
  "$cap" $bad >/dev/null 2>"$tmp/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || { echo "'$bad' gave exit code $rc"; exit 1; }
  # One line saying what is wrong, one saying where help is: not the whole usage.
  [ "$(sed -n 2p "$tmp/err")" = "try 'zentrovia-capture --help'" ] && [ "$(wc -l <"$tmp/err")" -eq 2 ] ||
    { echo "'$bad' did not give one line and the pointer to --help:"; cat "$tmp/err"; exit 1; }
done
echo "capture determinism: ok"
