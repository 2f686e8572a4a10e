#!/usr/bin/env bash
# capture_outputs.sh -- zentrovia-capture's files are whole or absent: a write that fails (a
# file-size limit stands in for a full disk: per file, and with no root needed) ends the run
# with exit 1 naming the file and leaves nothing under a final name; a file it would replace
# stays as it was; a run killed by TERM, INT or HUP leaves no temporary file and no cut one,
# and SIGKILL leaves cut files only under temporary names; two runs on the same names each
# leave a complete file; closed standard descriptors neither hang nor fail a run.
set -euo pipefail
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# limited KB ARGS... -- the run under a file-size limit of KB kilobytes (writes past it fail
# with EFBIG instead of raising SIGXFSZ); exit code in $rc, stderr in $tmp/err.
limited() {
  local kb=$1
  shift
  set +e
  (trap '' XFSZ; ulimit -f "$kb"; exec timeout 120 "$cap" "$@") >"$tmp/out" 2>"$tmp/err"
  rc=$?
  set -e
}
# The names in a folder that a run left under temporary names (".NAME.XXXXXX").
temporaries() { find "$1" -name '.*.??????' | sort; }
# Whether a PNG file is whole: it ends with its IEND chunk.
png_whole() { [ "$(tail -c 8 "$1" | head -c 4)" = IEND ]; }

# ---- A write that fails: exit 1 naming the file, nothing cut under a final name.
mkdir "$tmp/full" "$tmp/full/png"
limited 60 --start-row logo --frames 120 --png "$tmp/full/png" --png-frames 0,50,99 \
  --timeline "$tmp/full/t.tsv"
[ "$rc" -eq 1 ] || { cat "$tmp/err"; fail "a PNG past the limit gave exit code $rc, not 1"; }
grep -q "frame_000099.png: File too large" "$tmp/err" || { cat "$tmp/err"; fail "the PNG is not named with its reason"; }
for f in "$tmp"/full/png/*.png; do png_whole "$f" || fail "$f is cut"; done
[ -e "$tmp/full/png/frame_000050.png" ] || fail "the PNG frames before the failure are gone"
[ ! -e "$tmp/full/png/frame_000099.png" ] || fail "the failed PNG is there under its name"
[ ! -e "$tmp/full/t.tsv" ] || fail "a failed run left its timeline"
[ -z "$(temporaries "$tmp/full")" ] || fail "left behind: $(temporaries "$tmp/full")"
limited 100 --start-row logo --frames 200 --wav "$tmp/full/a.wav"
[ "$rc" -eq 1 ] && grep -q "a.wav: File too large" "$tmp/err" || { cat "$tmp/err"; fail "a WAV past the limit: exit $rc"; }
[ ! -e "$tmp/full/a.wav" ] && [ -z "$(temporaries "$tmp/full")" ] || fail "the failed WAV left a file"
echo "ok: a failed write ends the run with exit 1, names the file and the reason, leaves nothing cut"

# The timeline's reason is the writer's own, not a stale one of the main thread.
set +e
"$cap" --start-row logo --frames 300 --timeline /dev/full 2>"$tmp/err"
rc=$?
set -e
[ "$rc" -eq 1 ] && grep -q "/dev/full: No space left on device" "$tmp/err" ||
  { cat "$tmp/err"; fail "a timeline on /dev/full: exit $rc"; }
echo "ok: the timeline's failure gives its own reason"

# ---- A file it would replace stays as it was when the new one fails.
printf 'the old one\n' >"$tmp/keep.wav"
cp "$tmp/keep.wav" "$tmp/keep.tsv"
limited 100 --start-row logo --frames 200 --wav "$tmp/keep.wav" --timeline "$tmp/keep.tsv"
[ "$rc" -eq 1 ] || fail "the failing re-capture gave exit $rc"
[ "$(cat "$tmp/keep.wav")" = "the old one" ] && [ "$(cat "$tmp/keep.tsv")" = "the old one" ] ||
  fail "a failed capture destroyed the files it would replace"
"$cap" --start-row logo --frames 20 --wav "$tmp/keep.wav" 2>/dev/null
[ "$(head -c 4 "$tmp/keep.wav")" = RIFF ] || fail "a complete capture did not replace the old file"
echo "ok: an existing file is replaced only by a complete new one"

# ---- Signals: a killed run leaves no temporary file, no WAV or timeline, only whole PNGs.
for sig in TERM INT HUP KILL; do
  d=$tmp/sig_$sig
  mkdir -p "$d/png"
  "$cap" --start-row logo --loop --png "$d/png" --wav "$d/a.wav" --timeline "$d/t.tsv" 2>/dev/null &
  pid=$!
  for _ in $(seq 200); do [ "$(find "$d/png" -name '*.png' | wc -l)" -ge 3 ] && break; sleep 0.05; done
  kill -"$sig" "$pid"
  wait "$pid" && fail "the run killed by $sig exited 0"
  [ ! -e "$d/a.wav" ] && [ ! -e "$d/t.tsv" ] || fail "SIG$sig left a WAV or timeline under its name"
  n=0
  for f in "$d"/png/*.png; do png_whole "$f" || fail "SIG$sig left $f cut"; n=$((n + 1)); done
  [ "$n" -ge 3 ] || fail "SIG$sig: only $n PNG frames"
  # SIGKILL cannot be caught: it may leave files, but only under temporary names.
  [ "$sig" = KILL ] || [ -z "$(temporaries "$d")" ] || fail "SIG$sig left: $(temporaries "$d")"
  rm -rf "$d"
done 2>/dev/null
echo "ok: TERM, INT, HUP and KILL leave nothing cut under a final name"

# ---- Two runs on the same names each leave a complete file: the one of the run that finished
# last, the same as that run alone.
"$cap" --start-row logo --frames 400 --wav "$tmp/a.wav" --timeline "$tmp/a.tsv" 2>/dev/null
"$cap" --start-row landscape_scroller --frames 300 --wav "$tmp/b.wav" --timeline "$tmp/b.tsv" 2>/dev/null
"$cap" --start-row logo --frames 400 --wav "$tmp/two.wav" --timeline "$tmp/two.tsv" 2>/dev/null &
"$cap" --start-row landscape_scroller --frames 300 --wav "$tmp/two.wav" --timeline "$tmp/two.tsv" 2>/dev/null &
wait
{ cmp -s "$tmp/a.wav" "$tmp/two.wav" || cmp -s "$tmp/b.wav" "$tmp/two.wav"; } &&
  { cmp -s "$tmp/a.tsv" "$tmp/two.tsv" || cmp -s "$tmp/b.tsv" "$tmp/two.tsv"; } ||
  fail "two runs on the same names left a file that is neither run's"
[ -z "$(temporaries "$tmp")" ] || fail "two runs left: $(temporaries "$tmp")"
echo "ok: two concurrent runs leave a complete file"

# ---- Closed standard descriptors: the run completes with exit 0, and its files are what they
# would be (no message written into them on a reused descriptor).
"$cap" --start-row logo --frames 100 --quit-at 60 --wav "$tmp/open.wav" --timeline "$tmp/open.tsv" >/dev/null
set +e
timeout 60 "$cap" --start-row logo --frames 100 --quit-at 60 --wav "$tmp/closed.wav" \
  --timeline "$tmp/closed.tsv" >&- 2>&- <&-
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "with stdin, stdout and stderr closed the run gave exit $rc"
cmp -s "$tmp/open.wav" "$tmp/closed.wav" && cmp -s "$tmp/open.tsv" "$tmp/closed.tsv" ||
  fail "with closed descriptors the outputs differ"
echo "ok: closed descriptors 0-2"

# ---- Each output of a run that succeeded says what it wrote, in one line (the video's is
# tested with the encoder); a run that failed says nothing of the kind.
mkdir "$tmp/said"
"$cap" --start-row 3 --frames 70 --timeline "$tmp/said/t.tsv" --png "$tmp/said/png" \
  --png-frames 5,20-29 --size 320x200 --wav "$tmp/said/a.wav" >"$tmp/out"
"$cap" --song 1 --seconds 2 --wav "$tmp/said/song.wav" >>"$tmp/out"
mb() { awk -v b="$(cat "$@" | wc -c)" 'BEGIN { printf "%.1f", b / 1e6 }'; }
wav_s=$(awk -v b="$(stat -c %s "$tmp/said/a.wav")" 'BEGIN { printf "%.1f", (b - 80) / 4 / 44100 }')
printf '%s\n' "wrote $tmp/said/t.tsv: 70 frames, $(mb "$tmp/said/t.tsv") MB" \
  "wrote $tmp/said/png/frame_000005.png to frame_000029.png: 11 PNG frames, 320x200, $(mb "$tmp"/said/png/*) MB" \
  "wrote $tmp/said/a.wav: $wav_s s of 44,100 Hz 16-bit stereo, $(mb "$tmp/said/a.wav") MB" \
  "wrote $tmp/said/song.wav: 2.0 s of 44,100 Hz 16-bit stereo, 0.4 MB" >"$tmp/want"
diff "$tmp/want" "$tmp/out" || fail "the success lines are not what was written"
[ "$(wc -l <"$tmp/said/t.tsv")" -eq 71 ] || fail "the timeline is not the 70 frames it says"
limited 60 --start-row 3 --frames 70 --png "$tmp/said/png2" --wav "$tmp/said/b.wav"
[ "$rc" -eq 1 ] && [ ! -s "$tmp/out" ] || fail "a failed run gave exit $rc and said: $(cat "$tmp/out")"
echo "ok: a line for each output written"
echo "capture_outputs: ok"
