#!/usr/bin/env bash
# capture_faults.sh -- zentrovia-capture against a hostile user: numbers out of range or
# malformed, and runs that cannot end or never show their stop row, give exit 2 and a message;
# outputs that cannot be written give exit 1 and name the file; an ffmpeg that gives up is
# reported with its exit status and its own last words, and a video run leaves no temporary file
# (in TMPDIR or beside the output) however it ended; a loop over no part ends.
set -euo pipefail
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect CODE PATTERN ARGS... -- the run exits with CODE and stderr matches PATTERN.
expect() {
  local code=$1 pattern=$2
  shift 2
  set +e
  timeout 60 "$cap" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  set -e
  [ "$rc" -eq "$code" ] || { echo "FAIL: '$*' gave exit code $rc, not $code"; cat "$tmp/err"; exit 1; }
  grep -q -e "$pattern" "$tmp/err" || { echo "FAIL: '$*' did not say /$pattern/:"; cat "$tmp/err"; exit 1; }
  echo "ok '$*' -> $rc: $(head -1 "$tmp/err")"
}

# Numbers: ranges are checked before narrowing; nothing may trail a number. The table's last
# row (an end marker) is past the range.
past=$(("$("$cap" --list-rows | tail -1 | awk '{ print $1 }')" + 1))
for bad in 4294967295 2147483648 4294967275 "$past" -1 +3 " 3" 3x "" 99999999999999999999999 nosuch Logo; do
  expect 2 "start-row" --start-row "$bad"
done
expect 2 "frames" --frames 18446744073709551617
expect 2 "quit-at" --quit-at 4294967297
expect 2 "png-frames" --png-frames 1,2-x
expect 2 "png-frames" --png-frames 5-3
expect 2 "png-frames" --png-frames 1,,2
expect 2 "size" --size 640x400junk
expect 2 "size" --size 640x
expect 2 "size" --size 0x400
expect 2 "size" --size 4294967936x400
expect 2 "song" --song 4294967296 --seconds 1 --wav "$tmp/a.wav"
expect 2 "seconds" --song 0 --seconds 3601 --wav "$tmp/a.wav"
expect 2 "start-order" --song 0 --seconds 1 --start-order 256 --wav "$tmp/a.wav"
expect 2 "needs a value" --frames
expect 2 "0-4294967295" --frames 4294967296
expect 2 "0-4294967295" --quit-at 4294967296

# Runs that cannot be: refused at once, saying why. A stop row the run never shows (an end
# marker; the hidden part from a normal start; the end scroller, which --loop never reaches).
expect 2 "never shows row 19" --stop-after-row 19:10
expect 2 "never shows row 20" --stop-after-row 20:10
expect 2 "never shows row 18" --loop --stop-after-row 18:10
expect 2 "never shows row 3" --start-row 20 --stop-after-row 3:1
# A run into the end scroller with no end of its own.
expect 2 "stop-after-row 18:60" --size 1920x1080
expect 2 "stop-after-row 18:60" --start-row 18 --wav "$tmp/a.wav"
expect 2 "stop-after-row 18:60" --start-row end_scroller --loop --wav "$tmp/a.wav"
# The hidden part, which loops until Escape, with --loop or without.
expect 2 "stop-after-row 20:60" --start-row 20 --wav "$tmp/a.wav"
expect 2 "stop-after-row 20:60" --start-row hidden --loop --timeline "$tmp/a.tsv"
[ ! -e "$tmp/a.wav" ] && [ ! -e "$tmp/a.tsv" ] || { echo "FAIL: a refused run left its output"; exit 1; }
# A video larger than H.264 encoders take in bounded memory; PNG frames may be larger.
expect 2 "4096x2304" --size 8192x8192 --video "$tmp/big.mp4" --frames 1
expect 2 "4096x2304" --size 4098x2304 --video "$tmp/big.mp4" --frames 1
[ ! -e "$tmp/big.mp4" ] || { echo "FAIL: a refused video left a file"; exit 1; }
"$cap" --start-row 20 --stop-after-row 20:1 --png "$tmp/hd" --png-frames 0 --size 5000x8 ||
  { echo "FAIL: a wide PNG of the hidden part"; exit 1; }
# Nothing to write: said, and the run (a timing run) goes ahead.
expect 0 "nothing will be written" --start-row 3 --frames 100

# Outputs: a full disk and a folder that does not exist are failures that name the file.
expect 1 "/dev/full" --start-row 3 --frames 50 --wav /dev/full
expect 1 "/dev/full" --start-row 3 --frames 50 --timeline /dev/full
expect 1 "/dev/full" --song 1 --seconds 1 --wav /dev/full
expect 1 "$tmp/no/a.wav" --start-row 3 --frames 5 --wav "$tmp/no/a.wav"
expect 1 "$tmp/no/t.tsv" --start-row 3 --frames 5 --timeline "$tmp/no/t.tsv"
expect 1 "$tmp/no/a.wav" --song 0 --seconds 1 --wav "$tmp/no/a.wav"

# A quit past the end of the run says so, with no negative count.
"$cap" --start-row 19 --quit-at 100 >"$tmp/out"
grep -q "never came" "$tmp/out" || { echo "FAIL: quit past the end: $(cat "$tmp/out")"; exit 1; }
! grep -q -e "-[0-9]" "$tmp/out" || { echo "FAIL: a negative count: $(cat "$tmp/out")"; exit 1; }

# A loop whose rows run no frame ends at once.
for row in 19; do
  timeout 20 "$cap" --start-row $row --loop >/dev/null || { echo "FAIL: --start-row $row --loop"; exit 1; }
  timeout 20 "$cap" --start-row $row --loop --quit-at 5 >/dev/null || { echo "FAIL: --quit-at with it"; exit 1; }
done
echo "ok: --start-row 19 --loop ends"

# Video with no ffmpeg on PATH: a command-line error, as for a missing tool, leaving nothing.
mkdir "$tmp/noff"
rc=0
PATH=$tmp/noff "$cap" --frames 10 --video "$tmp/noff.mp4" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 2 ] && grep -q "needs ffmpeg, which is not installed" "$tmp/err" ||
  { echo "FAIL: no ffmpeg gave exit code $rc:"; cat "$tmp/err"; exit 1; }
[ -z "$(find "$tmp" -maxdepth 1 -name '*noff.mp4*')" ] || { echo "FAIL: no ffmpeg, yet a file"; exit 1; }
# An ffmpeg that is there but cannot be started is no missing package: exit 1 with the reason.
printf 'not a program' >"$tmp/noff/ffmpeg"
rc=0
PATH=$tmp/noff "$cap" --frames 10 --video "$tmp/noff.mp4" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 1 ] && grep -qx "zentrovia-capture: cannot start ffmpeg for $tmp/noff.mp4: Permission denied" "$tmp/err" ||
  { echo "FAIL: an ffmpeg that cannot start gave exit code $rc:"; cat "$tmp/err"; exit 1; }
[ -z "$(find "$tmp" -maxdepth 1 -name '*noff.mp4*')" ] || { echo "FAIL: ffmpeg not started, yet a file"; exit 1; }

# Video: ffmpeg stand-ins on PATH. "early" takes a few frames and exits 3; "slow" runs until
# killed. Each run gets its own TMPDIR, which must be empty afterwards.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
case "$*" in *-version*) exit 0 ;; esac
head -c 3000000 >/dev/null
echo "Invalid buffer size, packet size 131072 < expected frame_size 1024000" >&2
exit 3
SH
chmod +x "$tmp/bin/ffmpeg"
mkdir "$tmp/t1"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t1 expect 1 "ffmpeg exited with status 3" \
  --start-row 3 --frames 200 --video "$tmp/v.mp4"
# One line of ours naming the output, then ffmpeg's own words on lines of their own, when it
# failed of itself (the pipes it left broken are no news).
[ "$(head -1 "$tmp/err")" = "zentrovia-capture: ffmpeg exited with status 3 while encoding $tmp/v.mp4" ] &&
  [ "$(grep -vc "^  ffmpeg: " "$tmp/err")" -eq 1 ] || { echo "FAIL: not one line of ours:"; cat "$tmp/err"; exit 1; }
grep -q "^  ffmpeg: Invalid buffer size" "$tmp/err" || { echo "FAIL: ffmpeg's message not shown"; cat "$tmp/err"; exit 1; }
[ -z "$(ls -A "$tmp/t1")" ] || { echo "FAIL: left behind: $(ls "$tmp/t1")"; exit 1; }
[ ! -e "$tmp/v.mp4" ] || { echo "FAIL: the failed run left the video file it made"; exit 1; }
# The run failed elsewhere (its WAV): what ffmpeg then says of the cut-off frames is not shown.
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
case "$*" in *-version*) exit 0 ;; esac
cat >/dev/null
echo "Invalid buffer size, packet size 131072 < expected frame_size 1024000" >&2
exit 1
SH
mkdir "$tmp/t1b"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t1b expect 1 "/dev/full" --start-row 3 --frames 200 \
  --video "$tmp/v.mp4" --wav /dev/full
! grep -q "ffmpeg" "$tmp/err" || { echo "FAIL: ffmpeg's messages after our own failure:"; cat "$tmp/err"; exit 1; }
[ -z "$(ls -A "$tmp/t1b")" ] || { echo "FAIL: left behind: $(ls "$tmp/t1b")"; exit 1; }
# A bad option after --video: the usage error comes after the encoder was started.
mkdir "$tmp/t2"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t2 expect 1 "/no/such" --start-row 3 --frames 5 \
  --video "$tmp/v.mp4" --timeline /no/such/t.tsv
[ -z "$(ls -A "$tmp/t2")" ] || { echo "FAIL: left behind: $(ls "$tmp/t2")"; exit 1; }
# The encoder fails after writing part of its output (a full disk): the video it would replace
# stays as it was, and nothing is left beside it. The one message names the output.
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
case "$*" in *-version*) exit 0 ;; esac
cat >/dev/null
for last; do :; done
printf 'part of a video' >"${last#file:}"
echo "Error writing trailer: No space left on device" >&2
exit 1
SH
printf 'the old video' >"$tmp/keep.mp4"
mkdir "$tmp/t4"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t4 expect 1 "^zentrovia-capture: ffmpeg exited with status 1 while encoding $tmp/keep.mp4\$" \
  --start-row 3 --frames 50 --video "$tmp/keep.mp4"
grep -q "^  ffmpeg: Error writing trailer" "$tmp/err" || { echo "FAIL: ffmpeg's reason not shown"; cat "$tmp/err"; exit 1; }
[ "$(cat "$tmp/keep.mp4")" = "the old video" ] || { echo "FAIL: a failed capture destroyed the video it would replace"; exit 1; }
[ -z "$(find "$tmp" -maxdepth 1 -name '.keep.mp4.*')" ] || { echo "FAIL: the failed encoding left its file"; exit 1; }
[ -z "$(ls -A "$tmp/t4")" ] || { echo "FAIL: left behind: $(ls "$tmp/t4")"; exit 1; }
# ffmpeg's own words reach the user whatever descriptors the tool starts with: none past 2
# (its log in memory then lands on 3, where the audio goes), or 3-9 taken.
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
echo "fake failing" >&2
exit 1
SH
mkdir "$tmp/t5"
for open_fds in none 3-9; do
  (
    if [ $open_fds = none ]; then exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; else
      exec 3</dev/null 4</dev/null 5</dev/null 6</dev/null 7</dev/null 8</dev/null 9</dev/null; fi
    PATH=$tmp/bin:$PATH TMPDIR=$tmp/t5 expect 1 "^  ffmpeg: fake failing\$" \
      --start-row 3 --frames 200 --video "$tmp/v.mp4"
  )
done
# An encoder that stops reading, or never reads, is stopped and named; the run does not hang
# (the timeout in expect is the guard). Whatever it started goes with it.
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
[ -z "$FAKE" ] || echo "Could not write header for output file #0: No space left on device" >&2
sleep 1000 &
echo $! >"${0%/*}/sleeper"
wait
SH
# Once it has said an error, a second without progress is enough.
mkdir "$tmp/t6s"
FAKE=said PATH=$tmp/bin:$PATH TMPDIR=$tmp/t6s expect 1 "^zentrovia-capture: ffmpeg took none of the frames for 1 s while encoding $tmp/v.mp4, and was stopped\$" \
  --start-row 3 --frames 200 --video "$tmp/v.mp4"
grep -q "^  ffmpeg: Could not write header" "$tmp/err" || { echo "FAIL: the stopped ffmpeg's reason not shown"; cat "$tmp/err"; exit 1; }
mkdir "$tmp/t6"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t6 expect 1 "^zentrovia-capture: ffmpeg took none of the frames for 5 s while encoding $tmp/v.mp4, and was stopped\$" \
  --start-row 3 --frames 200 --video "$tmp/v.mp4"
# (Killed, it may stay a zombie where nothing reaps orphans.)
alive() { case "$(ps -o stat= -p "$1")" in "" | Z*) return 1 ;; esac; }
for _ in $(seq 50); do alive "$(cat "$tmp/bin/sleeper")" || break; sleep 0.1; done
! alive "$(cat "$tmp/bin/sleeper")" || { echo "FAIL: what the encoder started still runs"; exit 1; }
[ -z "$(ls -A "$tmp/t6")" ] && [ ! -e "$tmp/v.mp4" ] || { echo "FAIL: a stopped encoder left a file"; exit 1; }
[ -z "$(find "$tmp" -maxdepth 1 -name '.v.mp4.*')" ] || { echo "FAIL: a stopped encoder left its output"; exit 1; }
# Exit 0 is not enough: an encoder that says errors, or leaves its file unfinished, fails the
# run, and the video it would replace stays. $1 of the stand-in: what it writes, silently (an
# outline that ends too soon: its size says 64 bytes), or a whole outline and an error.
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
cat >/dev/null
for last; do :; done
out=${last#file:}
box() { printf "\\000\\000\\000\\$(printf %o "$1")$2"; }
case "$FAKE" in
  cut) { box 16 ftypisom; printf '\000\000\002\000'; box 64 moov; } >"$out" ;;
  said) { box 8 ftyp; box 16 moov; box 8 mvhd; box 8 mdat; } >"$out"
        echo "Error writing trailer of $last: No space left on device" >&2 ;;
esac
exit 0
SH
for fake in cut:"left $tmp/keep.mp4 unfinished (cut short" said:"reported errors while encoding $tmp/keep.mp4"; do
  mkdir "$tmp/t7${fake%%:*}"
  FAKE=${fake%%:*} PATH=$tmp/bin:$PATH TMPDIR=$tmp/t7${fake%%:*} expect 1 "^zentrovia-capture: ffmpeg exited with status 0 but ${fake#*:}" \
    --start-row 3 --frames 50 --video "$tmp/keep.mp4"
  [ "$(cat "$tmp/keep.mp4")" = "the old video" ] || { echo "FAIL: an unfinished video replaced the old one"; exit 1; }
  [ -z "$(find "$tmp" -maxdepth 1 -name '.keep.mp4.*')" ] || { echo "FAIL: the unfinished video was left"; exit 1; }
done
grep -q "^  ffmpeg: Error writing trailer" "$tmp/err" || { echo "FAIL: ffmpeg's error not shown"; cat "$tmp/err"; exit 1; }

# Killed in the middle of the run.
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
case "$*" in *-version*) exit 0 ;; esac
exec cat >/dev/null
SH
mkdir "$tmp/t3"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t3 "$cap" --start-row 18 --loop --frames 100000 --video "$tmp/v.mp4" \
  >/dev/null 2>&1 &
pid=$!
# The output's temporary file beside it shows the run under way.
for i in $(seq 100); do [ -n "$(find "$tmp" -maxdepth 1 -name '.v.mp4.*')" ] && break; sleep 0.05; done
[ -n "$(find "$tmp" -maxdepth 1 -name '.v.mp4.*')" ] || { echo "FAIL: no temporary output appeared"; kill $pid; exit 1; }
sleep 0.3
kill -TERM $pid
wait $pid || true
[ -z "$(ls -A "$tmp/t3")" ] || { echo "FAIL: left behind after SIGTERM: $(ls "$tmp/t3")"; exit 1; }
[ -z "$(find "$tmp" -maxdepth 1 -name '.v.mp4.*')" ] || { echo "FAIL: the killed run left its temporary output"; exit 1; }
[ ! -e "$tmp/v.mp4" ] || { echo "FAIL: the killed run left the video file it made"; exit 1; }
echo "ok: ffmpeg's failure is reported and no temporary file is left"
echo "capture_faults: ok"
