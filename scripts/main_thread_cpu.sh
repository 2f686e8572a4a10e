#!/usr/bin/env bash
# main_thread_cpu.sh -- how much of a core the demo's main thread takes over a stretch of wall
# time, in a window under a private Xvfb with SDL's dummy sound driver.
#   scripts/main_thread_cpu.sh BUILD FROM_S TO_S [demo arguments...]
# e.g. "build/release 2 32 W" (the opening) or "build/release 9 39 4 W" (the city's wait and
# flight). Prints the main thread's CPU seconds per wall second between FROM_S and TO_S.
# ZV_SCREEN sets Xvfb's screen (default 1920x1080x24), e.g. ZV_SCREEN=1024x640x24 with F.
set -euo pipefail
build=$1 from=$2 to=$3
shift 3
[ $# -gt 0 ] || set -- W
export SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-screen 0 ${ZV_SCREEN:-1920x1080x24} -nolisten tcp" bash -c '
  demo=$1 from=$2 to=$3
  shift 3
  "$demo" "$@" >/dev/null 2>&1 &
  pid=$!
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/task/$pid/stat; }
  hz=$(getconf CLK_TCK)
  sleep "$from"
  a=$(ticks); t0=$(date +%s.%N)
  sleep "$(echo "$to - $from" | bc)"
  b=$(ticks); t1=$(date +%s.%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "main thread: $(echo "scale=3; ($b - $a) / $hz / ($t1 - $t0)" | bc) of a core from ${from} s to ${to} s ($*)"
' main_thread_cpu "$build/zentrovia" "$from" "$to" "$@"
