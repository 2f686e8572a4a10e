#!/usr/bin/env bash
# readme_figures.sh -- measures the figures the README gives, so they are easy to keep true:
# the build's steps and size, the checkout's size, and the capture tool's speeds and video
# sizes. Prints one line a figure, with the machine, the date and the load it was measured
# under (a busy machine gives slower speeds: say so beside the figure, or measure when quiet).
# Builds its own trees in a temporary folder; needs what scripts/setup.sh release installs.
#   scripts/readme_figures.sh [--no-video]
set -euo pipefail
cd "$(dirname "$0")/.."
video=1
[ "${1:-}" != --no-video ] || video=0

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD), load $(load)"

# The build: steps a fresh tree takes, and the player tree's size once built.
for p in player release; do
  cmake --preset "$p" -B "$tmp/$p" >/dev/null
  echo "build/$p: $(ninja -C "$tmp/$p" -t commands all | wc -l) steps"
done
cmake --build "$tmp/player" >/dev/null
echo "build/player built: $(du -sh "$tmp/player" | cut -f1)"

# The checkout: the tracked source, the history, and a fresh clone of both.
src=$(git ls-files -z | du -cb --files0-from=- | tail -1 | cut -f1)
echo "source (tracked files): $(mb "$src")"
git clone -q --no-local . "$tmp/clone"
echo "history (packed): $(mb "$(du -sb "$tmp/clone/.git" | cut -f1)")"
echo "fresh clone: $(mb "$(du -sb "$tmp/clone" | cut -f1)")"

# The capture tool's speed, as a multiple of real time (the frames' time over the run's time),
# and the video's size a minute.
cap=$tmp/player/zentrovia-capture
speed() {  # LABEL FRAMES_PER_SECOND CAPTURE_ARGS...
  local label=$1 fps=$2
  shift 2
  local start end frames seconds bytes
  start=$(date +%s.%N)
  "$cap" "$@" --timeline "$tmp/t.tsv" --video "$tmp/v.mkv" >/dev/null 2>&1
  end=$(date +%s.%N)
  frames=$(($(wc -l <"$tmp/t.tsv") - 1))
  bytes=$(stat -c %s "$tmp/v.mkv")
  awk -v l="$label" -v f="$frames" -v s="$start" -v e="$end" -v b="$bytes" -v load="$(load)" \
    'BEGIN { t = f / 70; printf "%s: %d frames (%.0f s) in %.1f s, %.1f times real time, %.1f MB a minute (load %s)\n",
             l, f, t, e - s, t / (e - s), b / 1e6 / (t / 60), load }'
}
if [ "$video" -eq 1 ]; then
  speed "video 640x400, the whole sequence and a minute of the end scroller" 70 \
    --stop-after-row end_scroller:60
  speed "video 1280x800, the height-map flight" 70 --start-row terrain --frames 1375 --size 1280x800
  speed "video 1920x1080 at 60 fps, the height-map flight" 60 \
    --start-row terrain --frames 1375 --size 1920x1080 --fps 60
fi

if [ -f build/web/zentrovia.wasm ]; then
  w=build/web/zentrovia.wasm
  echo "browser module: $(mb "$(stat -c %s "$w")") ($(mb "$(gzip -9c "$w" | wc -c)") gzipped)"
fi
echo "load at the end: $(load)"
