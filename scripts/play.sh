#!/usr/bin/env bash
# play.sh -- sets up only what playing needs and plays the demo in a window: scripts/setup.sh
# player installs the build tools, SDL2, libpng and ffmpeg, and builds the player and the
# capture tool alone, in build/player. Where no display can be opened it renders the whole
# sequence and a minute of the end scroller instead, as one video, capture/zentrovia.mp4
# (640x400 at 70 fps, H.264 and AAC). With --png it writes PNG frames and a WAV file instead
# (capture/frames/, capture/zentrovia.wav; hundreds of MB). Other arguments go to the demo
# (for example: 2 L).
#   scripts/play.sh [--png] [demo arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
png=0
args=()
for a in "$@"; do
  if [ "$a" = --png ]; then png=1; else args+=("$a"); fi
done
((${#args[@]})) || args=(W)
scripts/setup.sh player
build=build/player

# With no display named at all (nor an SDL video driver chosen) no window can open: go straight
# to the capture, without the player's own advice line. A named display that cannot be opened
# ends the player with 253 (exit code -3) and its line saying why.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  set +e
  "$build/zentrovia" "${args[@]}"
  rc=$?
  set -e
  if [ "$rc" -ne 253 ]; then exit "$rc"; fi
  nodisplay="the window could not be opened"
else
  nodisplay="no display"
fi

# The whole sequence, then 60 s of the end scroller (the parts-table row end_scroller), which runs until
# Escape.
out=capture
mkdir -p "$out"
if [ "$png" -eq 1 ]; then
  echo "play: $nodisplay: writing the demo as PNG frames and a WAV file to $out/"
  # It says what it wrote: a line for the frames, one for the WAV.
  "$build/zentrovia-capture" --stop-after-row end_scroller:60 --png "$out/frames" --wav "$out/zentrovia.wav"
  # The encoding --video gives: H.264 in limited-range BT.709 YUV 4:2:0, tagged so, AAC, and
  # the index at the front (as tools/capture/capture_video.cpp asks ffmpeg for it).
  echo "play: a video of them, encoded as --video encodes:" \
    "ffmpeg -framerate 70 -i $out/frames/frame_%06d.png -i $out/zentrovia.wav" \
    "-vf scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" \
    "-c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p" \
    "-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv" \
    "-c:a aac -b:a 192k -shortest -movflags +faststart $out/zentrovia.mp4"
  exit 0
fi
if ! command -v ffmpeg >/dev/null; then
  echo "play: $nodisplay, and no ffmpeg to make a video: install ffmpeg, or run play.sh --png" >&2
  exit 1
fi
echo "play: $nodisplay: rendering the demo to $out/zentrovia.mp4 (a few minutes)"
"$build/zentrovia-capture" --stop-after-row end_scroller:60 --video "$out/zentrovia.mp4"  # says its size
