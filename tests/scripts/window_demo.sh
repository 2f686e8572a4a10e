#!/usr/bin/env bash
# window_demo.sh -- the real demo under Xvfb: window mode shows a non-black picture in a
# 1280x720 client area and Escape ends it with exit code 0 at once; full-screen covers the
# screen, Alt+Enter switches to the window and back, and a terminate request (SDL's quit, as
# when the window is closed) also ends it with 0.
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
start_xvfb

# Waits until the window $1 shows something that is not black.
wait_picture() {
  local wid=$1 start
  start=$(now)
  until screenshot "$wid" "$tmp/shot.xwd" && "$probe" nonblack "$tmp/shot.xwd" >/dev/null; do
    [ "$(ms_since "$start")" -ge 30000 ] && fail "the window stayed black"
    sleep 0.1
  done
}

# Prints the size of the window $1 as WxH.
window_size() {
  xdotool getwindowgeometry "$1" | awk '/Geometry:/ {print $2}'
}

# Window mode: a picture, then Escape.
run_bg demo "$demo" W
pid=$bg_pid
wid=$(wait_window '^Zentrovia\+\+$' 30) || { cat "$tmp/demo.err"; fail "no window"; }
wait_picture "$wid"
size=$(window_size "$wid")
[ "$size" = 1280x720 ] || fail "window mode client area is $size"
press "$wid" Escape
wait_exit "$pid" 10 || fail "Escape did not end the demo within 10 s"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Escape"
echo "window mode: picture shown, Escape ended it after ${exit_ms} ms with exit code 0"
[ "$exit_ms" -le 3000 ] || fail "Escape took ${exit_ms} ms"

# Full-screen: the whole screen; Alt+Enter to the window and back; SIGTERM ends it.
run_bg demo "$demo"
pid=$bg_pid
wid=$(wait_window '^Zentrovia\+\+$' 30) || fail "no full-screen window"
wait_picture "$wid"
screen=$(xdotool getdisplaygeometry | awk '{print $1 "x" $2}')
[ "$(window_size "$wid")" = "$screen" ] || fail "full-screen is $(window_size "$wid"), screen $screen"
expect_size() {
  local want=$1 start
  start=$(now)
  until [ "$(window_size "$wid")" = "$want" ]; do
    [ "$(ms_since "$start")" -ge 10000 ] && fail "after Alt+Enter the window is $(window_size "$wid"), not $want"
    sleep 0.05
  done
}
press "$wid" alt+Return
expect_size 1280x720
press "$wid" alt+Return
expect_size "$screen"
wait_picture "$wid"
kill -TERM "$pid"
wait_exit "$pid" 10 || fail "a quit request did not end the demo"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after a quit request"
echo "full-screen: $screen, Alt+Enter toggles, a quit request ends it with exit code 0"
echo "window demo: ok"
