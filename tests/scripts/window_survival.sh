#!/usr/bin/env bash
# window_survival.sh -- the demo survives its display and its file descriptors: a lost X
# connection (the client killed from outside, as when the X server dies) ends it as a close
# does, with a line saying why and exit code 0, not an abort; started with stdout and stderr
# closed and no sound device, Escape still ends it (its messages go nowhere, never into the X
# connection that would take their descriptors).
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
start_xvfb

# The X connection killed under the running demo.
run_bg demo "$demo" W 2
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no window"
sleep 1
xdotool windowkill "$wid"
wait_exit "$pid" 10 || fail "the demo went on after its X connection was killed"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code after the X connection was lost"
grep -q "^zentrovia: the connection to the X display was lost" "$tmp/demo.err" ||
  fail "no line saying the display was lost"
! grep -q "terminate called" "$tmp/demo.err" || fail "std::terminate after the lost connection"
echo "X connection lost: exit code 0 after ${exit_ms} ms, and a line saying so"

# stdout and stderr closed, no sound device: Escape ends it.
SDL_AUDIODRIVER=none "$demo" W 2 >&- 2>&- </dev/null &
pid=$!
bg_pids+=("$pid")
wid=$(wait_window 'Zentrovia++' 30) || fail "no window with stdout and stderr closed"
sleep 1
press "$wid" Escape
wait_exit "$pid" 10 || fail "with stdout and stderr closed, Escape did not end the demo"
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code with stdout and stderr closed"
echo "stdout and stderr closed: Escape ended it after ${exit_ms} ms with exit code 0"
echo "window survival: ok"
