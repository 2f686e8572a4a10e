#!/usr/bin/env bash
# video_capture.sh -- zentrovia-capture for sharing: no arguments is a command-line error; a --video
# name it cannot write or whose container it does not make fails before a frame is rendered,
# leaving nothing behind; the video is H.264 yuv420p tagged BT.709 limited range, its index at
# the front, the picture's colours kept, the audio as long as the picture; --fps takes the
# frame of each video frame's time; a progress line goes to stderr only when it is a terminal.
# Skips the video checks without ffmpeg.
set -euo pipefail
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
ms_now() { date +%s%3N; }

# run CODE ARGS... -- the run exits with CODE; stderr in $tmp/err, its time in $ms.
run() {
  local code=$1 start
  shift
  start=$(ms_now)
  set +e
  timeout 120 "$cap" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  set -e
  ms=$(($(ms_now) - start))
  [ "$rc" -eq "$code" ] || { cat "$tmp/err"; fail "'$*' gave exit code $rc, not $code"; }
}

run 2
grep -q "^try 'zentrovia-capture --help'" "$tmp/err" || fail "no pointer to --help without arguments"
run 0 --help
grep -q "^usage: zentrovia-capture" "$tmp/out" || fail "--help gives no usage"
echo "ok: no arguments -> a pointer to --help, exit 2; --help -> usage"

# Progress: on a terminal one line rewritten in place, ending at the last frame; else nothing.
script -qec "$cap --start-row logo --frames 700" /dev/null >"$tmp/tty" </dev/null
tr '\r' '\n' <"$tmp/tty" | grep -q "^frame 700 of 700 (100%), 0:10.0 of 0:10.0, .*x real time" ||
  { cat -v "$tmp/tty"; fail "no progress line on a terminal"; }
run 0 --start-row logo --frames 700 --timeline "$tmp/t.tsv"
[ ! -s "$tmp/err" ] || { cat "$tmp/err"; fail "progress on stderr that is no terminal"; }
echo "ok: progress only on a terminal"

# --stop-after-row R:S: the run ends S seconds of shown frames after row R is first shown.
run 0 --start-row credit_screens --stop-after-row end_scroller:1 --timeline "$tmp/t.tsv"
end_row=$("$cap" --list-rows | awk '$2 == "end_scroller" { print $1 }')
n=$(awk -F'\t' -v r="$end_row" 'NR > 1 && $3 == r' "$tmp/t.tsv" | wc -l)
[ "$n" -eq 70 ] || fail "--stop-after-row end_scroller:1 captured $n frames of the end scroller"
run 2 --stop-after-row 18
# The progress line's total from the first line on, where a run from row 0 knows its frames
# (row 18 first shows at frame 41,924); elsewhere the row on screen and the rows to go.
script -qec "$cap --stop-after-row end_scroller:1" /dev/null >"$tmp/tty" </dev/null
tr '\r' '\n' <"$tmp/tty" | grep "^frame" | head -1 | grep -q "^frame [0-9]* of 41994 " ||
  { cat -v "$tmp/tty" | head -c 600; fail "no total from the start of a run from row 0"; }
# (Tiny PNGs of every frame keep the run long enough in wall time for a line or two in row 17:
# with no output it would be over before the first redraw.)
script -qec "$cap --start-row picture_show --stop-after-row end_scroller:1 --png $tmp/rows --size 2x2" /dev/null >"$tmp/tty" </dev/null
tr '\r' '\n' <"$tmp/tty" | grep -q "^frame [0-9]*, .*x real time, row 17 credit_screens, 1 row to go" ||
  { cat -v "$tmp/tty" | head -c 600; fail "no rows to go from row 16"; }
echo "ok: --stop-after-row, and its progress total or rows to go"

if ! command -v ffmpeg >/dev/null || ! command -v ffprobe >/dev/null; then
  echo "video_capture: video checks skipped, ffmpeg is not installed"
  exit 0
fi

# Outputs that cannot be: refused before the first frame, naming the file, leaving nothing.
mkdir "$tmp/dir.mp4"
run 2 --frames 100000 --video "$tmp/a.webm"
grep -q "a.webm" "$tmp/err" || fail "the refused container is not named"
[ ! -e "$tmp/a.webm" ] || fail "a refused .webm left a file"
[ "$ms" -lt 1000 ] || fail "the refused container took $ms ms"
run 1 --frames 100000 --video "$tmp/no/such/a.mp4"
grep -q "$tmp/no/such/a.mp4" "$tmp/err" || fail "the unwritable video is not named"
[ "$ms" -lt 1000 ] || fail "the unwritable video took $ms ms"
run 1 --frames 100000 --video "$tmp/dir.mp4"
grep -q "dir.mp4: Is a directory" "$tmp/err" || fail "a folder as the video: $(cat "$tmp/err")"
run 2 --frames 10 --video "$tmp/odd.mp4" --size 641x400
[ ! -e "$tmp/odd.mp4" ] || fail "an odd size left a file"
echo "ok: bad outputs fail at once"

# The encoding: stream tags, the index (moov) before the data (mdat), colours as the PNG's.
run 0 --start-row logo --frames 140 --video "$tmp/v.mp4" --png "$tmp/png" --png-frames 70
probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of default=nw=1:nk=1 "$3" | tr '\n' ' '; }
tags=$(probe v:0 codec_name,pix_fmt,color_range,color_space,color_transfer,color_primaries,nb_frames,r_frame_rate "$tmp/v.mp4")
[ "$tags" = "h264 yuv420p tv bt709 bt709 bt709 70/1 140 " ] || fail "video stream: $tags"
[ "$(probe a:0 codec_name,sample_rate "$tmp/v.mp4")" = "aac 44100 " ] || fail "no AAC audio"
moov=$(grep -boa moov "$tmp/v.mp4" | head -1 | cut -d: -f1)
mdat=$(grep -boa mdat "$tmp/v.mp4" | head -1 | cut -d: -f1)
[ "$moov" -lt "$mdat" ] || fail "the index (at $moov) comes after the data (at $mdat)"
ffmpeg -v error -i "$tmp/v.mp4" -vf "select=eq(n\,70)" -frames:v 1 "$tmp/back.png"
rmse=$( (compare -metric RMSE "$tmp/back.png" "$tmp/png/frame_000070.png" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/')
awk -v e="$rmse" 'BEGIN { exit !(e < 0.03) }' || fail "frame 70 decoded back differs from its PNG: RMSE $rmse"
echo "ok: H.264 yuv420p BT.709 tv, fast start, AAC, frame 70 within RMSE $rmse of its PNG"
# The audio goes to the encoder beside the frames: the WAV of the same run is the WAV of a run
# without video, and the video's audio ends with the first AAC frame (1024 samples, 23.2 ms)
# that reaches the picture's end.
run 0 --start-row dot_tunnel --frames 420 --fps 60 --video "$tmp/a.mp4" --wav "$tmp/with.wav"
run 0 --start-row dot_tunnel --frames 420 --wav "$tmp/alone.wav"
cmp -s "$tmp/with.wav" "$tmp/alone.wav" || fail "the WAV of a video run differs from one without"
read -r vd ad <<<"$(probe v:0 duration "$tmp/a.mp4") $(probe a:0 duration "$tmp/a.mp4")"
awk -v v="$vd" -v a="$ad" 'BEGIN { exit !(a >= v && a < v + 0.0233) }' ||
  fail "audio of $ad s for a picture of $vd s"
echo "ok: the audio beside the frames, as the WAV has it, as long as the picture"
run 0 --start-row logo --frames 10 --video "$tmp/v.mkv"
[ "$(ffprobe -v error -show_entries format=format_name -of default=nw=1:nk=1 "$tmp/v.mkv")" = "matroska,webm" ] ||
  fail ".mkv is no Matroska file"

# --fps: one video frame per 1/fps s, each the 70 Hz frame of its time; the audio as long. At 2
# fps the encoder takes half a minute of frames before it asks for any audio: the run must
# not wait for it.
for case in "60 140 120 2.000000" "25 140 50 2.000000" "70 70 70 1.000000" "2 4200 120 60.000000"; do
  read -r fps frames want duration <<<"$case"
  run 0 --start-row logo --frames "$frames" --fps "$fps" --video "$tmp/f.mp4"
  got=$(probe v:0 r_frame_rate,nb_frames,duration "$tmp/f.mp4")
  [ "$got" = "$fps/1 $duration $want " ] || fail "--fps $fps of $frames frames: $got"
done
run 2 --fps 71 --video "$tmp/f.mp4"
echo "ok: --fps 60, 25, 70, 2"
echo "video_capture: ok"
