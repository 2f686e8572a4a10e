#!/usr/bin/env bash
# play.sh -- sets everything up and plays the demo in a window. Where no display can be
# opened it renders a capture instead: a video when ffmpeg is installed, else PNG frames and
# a WAV file, and says where it wrote it. Arguments go to the demo (for example: 2 L).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
args=("$@"); ((${#args[@]})) || args=(W)
set +e
build/release/zentrovia "${args[@]}"
rc=$?
set -e
if [ "$rc" -ne 253 ]; then exit "$rc"; fi   # 253 is exit code -3: no display

echo "play: no display could be opened; rendering a capture of the demo instead (a few minutes)"
out=capture
mkdir -p "$out"
frames=$((70 * 60 * 13))   # the whole sequence and a minute of the end scroller
if command -v ffmpeg >/dev/null; then
  build/release/zentrovia-capture --frames "$frames" --video "$out/zentrovia.mp4"
  echo "play: wrote $out/zentrovia.mp4"
else
  build/release/zentrovia-capture --frames "$frames" --png "$out/frames" --png-frames 0-999999999 \
    --wav "$out/zentrovia.wav"
  echo "play: wrote $out/frames/frame_*.png and $out/zentrovia.wav (install ffmpeg for a video)"
fi
