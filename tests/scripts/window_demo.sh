#!/usr/bin/env bash
# window_demo.sh -- the real demo under Xvfb: window mode has a 1280x720 client area, Escape
# ends it with exit code 0 at once, it shows a non-black picture and follows resizing with a
# centred picture and black bars; full-screen covers the
# screen, Alt+Enter and F11 switch to the window and back, and a terminate request (SDL's quit,
# as when the window is closed) also ends it with 0, as does the window destroyed from outside.
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
start_xvfb

# Waits until the window $1 shows something that is not black.
wait_picture() {
  local wid=$1 start
  start=$(now)
  until screenshot "$wid" "$tmp/shot.xwd" && "$probe" nonblack "$tmp/shot.xwd" >/dev/null; do
    [ "$(ms_since "$start")" -ge 60000 ] && fail "the window stayed black for a minute"
    sleep 0.1
  done
}

# Prints the size of the window $1 as WxH.
window_size() {
  xdotool getwindowgeometry "$1" | awk '/Geometry:/ {print $2}'
}

# Window mode from the start: Escape a second in ends it at once with exit code 0.
run_bg demo "$demo" W
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no window"
size=$(window_size "$wid")
[ "$size" = 1280x720 ] || fail "window mode client area is $size"
sleep 1
press "$wid" Escape
wait_exit "$pid" 10 || fail "Escape did not end the demo within 10 s"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Escape"
echo "window mode: Escape ended it after ${exit_ms} ms with exit code 0"
[ "$exit_ms" -le 3000 ] || fail "Escape took ${exit_ms} ms"

# Window mode from the logo (argument 2), which shows a picture within a second (the opening
# stays black for a long while): the picture, then new sizes.
run_bg demo "$demo" W 2
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no window"
wait_picture "$wid"
echo "window mode: a picture"
# A new size: the picture follows, centred with black bars (also at half-pixel centring).
for size in "1001 643" "700 450"; do
  read -r w h <<<"$size"
  xdotool windowsize --sync "$wid" "$w" "$h"
  start=$(now)
  until screenshot "$wid" "$tmp/shot.xwd" && "$probe" bars "$tmp/shot.xwd" >"$tmp/bars.out"; do
    [ "$(ms_since "$start")" -ge 60000 ] && { cat "$tmp/bars.out"; fail "no centred picture at $size"; }
    sleep 0.1
  done
  echo "resized to ${w}x$h: $(cat "$tmp/bars.out")"
done
press "$wid" Escape
wait_exit "$pid" 20 || fail "Escape did not end the demo"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Escape"

# Full-screen: the whole screen; Alt+Enter to the window and back; SIGTERM ends it.
run_bg demo "$demo" 2
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no full-screen window"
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
press "$wid" F11
expect_size 1280x720
press "$wid" F11
expect_size "$screen"
wait_picture "$wid"
kill -TERM "$pid"
wait_exit "$pid" 10 || fail "a quit request did not end the demo"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after a quit request"
echo "full-screen: $screen, Alt+Enter and F11 toggle, a quit request ends it with exit code 0"

# Another program destroys the window: the demo ends as after a close, exit code 0.
run_bg demo "$demo" W 2
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no window"
wait_picture "$wid"
xdotool windowclose "$wid"
wait_exit "$pid" 10 || fail "the demo went on after its window was destroyed"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after the window was destroyed"
echo "window destroyed from outside: exit code 0"
echo "window demo: ok"
