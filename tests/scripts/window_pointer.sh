#!/usr/bin/env bash
# window_pointer.sh -- the mouse pointer over the real demo under Xvfb: in a window it shows
# while it moves and hides after two seconds at rest (not before), and shows again when moved;
# full-screen it stays hidden, also while it moves, and comes back once F11 gives the window.
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
start_xvfb

# Moves the pointer to $2,$3 inside the window $1.
move() { xdotool mousemove --window "$1" "$2" "$3"; }

run_bg demo "$demo" W 2
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no window"
# Xvfb puts the pointer in the middle of the screen, over the window, where it rests.
wait_pointer hidden 10 || fail "the pointer resting over the new window still shows after 10 s"
move "$wid" 200 200
start=$(now)
wait_pointer shown 10 || fail "the pointer does not show over the window when it moves"
wait_pointer hidden 10 || fail "the pointer still shows after 10 s at rest"
rest_ms=$(ms_since "$start")
echo "window: hidden after $rest_ms ms at rest"
[ "$rest_ms" -ge 1900 ] || fail "the pointer hid after $rest_ms ms, before 2 s at rest"
move "$wid" 400 300
wait_pointer shown 10 || fail "the pointer does not come back when it moves"
echo "window: shown again $waited_ms ms after moving"
press "$wid" Escape
wait_exit "$pid" 20 || fail "Escape did not end the demo"

run_bg demo "$demo" F 2
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no window"
sleep 1
for i in 1 2 3 4 5; do
  move "$wid" $((100 * i)) $((80 * i))
  sleep 0.2
  [ "$("$probe" pointer)" = hidden ] || fail "the pointer shows in full-screen while it moves"
done
echo "full-screen: hidden while it moves"
press "$wid" F11
sleep 0.5
move "$wid" 200 200
wait_pointer shown 10 || fail "the pointer does not show in the window F11 gave"
echo "F11 to a window: shown when it moves"
press "$wid" Escape
wait_exit "$pid" 20 || fail "Escape did not end the demo"
echo "window pointer: ok"
