#!/usr/bin/env bash
# capture_song.sh -- zentrovia-capture --song / --module: built-in songs render to WAV files of
# the asked length, identically twice; missing, cut-short and foreign module files give a clear
# message and exit code 2.
set -euo pipefail
build=$1
src=$2
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect_fail CODE ARGS... -- the run exits with CODE and says something on stderr.
expect_fail() {
  local code=$1
  shift
  set +e
  "$cap" "$@" >/dev/null 2>"$tmp/err"
  local rc=$?
  set -e
  [ "$rc" -eq "$code" ] || { echo "'$*' gave exit code $rc, not $code"; exit 1; }
  [ -s "$tmp/err" ] || { echo "'$*' said nothing"; exit 1; }
  echo "'$*': $(head -1 "$tmp/err")"
}

for song in 0 1; do
  image=$src/data/song$song.tvk
  "$cap" --song $song --seconds 3 --start-order 1 --wav "$tmp/a.wav"
  "$cap" --module "$image" --seconds 3 --start-order 1 --wav "$tmp/b.wav"
  cmp "$tmp/a.wav" "$tmp/b.wav"
  # 80 header bytes: RIFF, a JUNK chunk that keeps room for RF64's sizes, fmt and data.
  [ "$(stat -c %s "$tmp/a.wav")" -eq $((80 + 3 * 44100 * 4)) ] || { echo "wrong WAV size"; exit 1; }
  head -c 200 "$image" > "$tmp/cut.tvk"
  expect_fail 2 --module "$tmp/cut.tvk" --seconds 1 --wav "$tmp/c.wav"
done

expect_fail 2 --module "$tmp/missing.tvk" --seconds 1 --wav "$tmp/m.wav"
head -c 4096 /dev/zero > "$tmp/zeros.tvk"
expect_fail 2 --module "$tmp/zeros.tvk" --seconds 1 --wav "$tmp/z.wav"
expect_fail 2 --module "$tmp" --seconds 1 --wav "$tmp/d.wav"
expect_fail 2 --song 3 --seconds 1 --wav "$tmp/x.wav"
expect_fail 2 --song 0 --seconds 1
echo "capture song: ok"
