#!/usr/bin/env bash
# capture_faults.sh -- zentrovia-capture against a hostile user: numbers out of range or
# malformed give exit 2 and a message; outputs that cannot be written give exit 1 and name the
# file; an ffmpeg that gives up is reported with its exit status, and the temporary folder of a
# video run is gone afterwards however the run ended; a loop over no part ends.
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

# Numbers: ranges are checked before narrowing; nothing may trail a number.
for bad in 4294967295 2147483648 4294967275 21 -1 +3 " 3" 3x "" 99999999999999999999999 nosuch Logo; do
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

# Video: ffmpeg stand-ins on PATH. "early" takes a few frames and exits 3; "slow" runs until
# killed. Each run gets its own TMPDIR, which must be empty afterwards.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/ffmpeg" <<'SH'
#!/bin/sh
case "$*" in *-version*) exit 0 ;; esac
head -c 3000000 >/dev/null
exit 3
SH
chmod +x "$tmp/bin/ffmpeg"
mkdir "$tmp/t1"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t1 expect 1 "ffmpeg exited with status 3" \
  --start-row 3 --frames 200 --video "$tmp/v.mp4"
[ -z "$(ls -A "$tmp/t1")" ] || { echo "FAIL: left behind: $(ls "$tmp/t1")"; exit 1; }
[ ! -e "$tmp/v.mp4" ] || { echo "FAIL: the failed run left the video file it made"; exit 1; }
# A bad option after --video: the usage error comes after the folder was made.
mkdir "$tmp/t2"
PATH=$tmp/bin:$PATH TMPDIR=$tmp/t2 expect 1 "/no/such" --start-row 3 --frames 5 \
  --video "$tmp/v.mp4" --timeline /no/such/t.tsv
[ -z "$(ls -A "$tmp/t2")" ] || { echo "FAIL: left behind: $(ls "$tmp/t2")"; exit 1; }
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
for i in $(seq 100); do [ -n "$(ls -A "$tmp/t3")" ] && break; sleep 0.05; done
[ -n "$(ls -A "$tmp/t3")" ] || { echo "FAIL: no temporary folder appeared"; kill $pid; exit 1; }
sleep 0.3
kill -TERM $pid
wait $pid || true
[ -z "$(ls -A "$tmp/t3")" ] || { echo "FAIL: left behind after SIGTERM: $(ls "$tmp/t3")"; exit 1; }
[ ! -e "$tmp/v.mp4" ] || { echo "FAIL: the killed run left the video file it made"; exit 1; }
echo "ok: ffmpeg's failure is reported and no temporary folder is left"
echo "capture_faults: ok"
