#!/usr/bin/env bash
# window_present.sh -- the picture in a real window under Xvfb matches the software presenter
# within 2 per channel, through each path: the software presenter into the window's surface
# (the choice under a software rasteriser, as Xvfb has), the shader pass and SDL_Renderer: every
# mode, the blends at and between the ends, window sizes with whole and half-pixel centring and
# one smaller than 320x200; a path it does not know is named, and the default taken. Also: the wait servicing hands Escape over while the program spins
# on the clock or sleeps without presenting.
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
start_xvfb

# mode_w mode_h blend width height
cases=(
  "320 200 0.8 1280 720"
  "320 200 0.0 1280 720"
  "320 200 1.0 1280 720"
  "320 400 0.8 1280 720"
  "640 350 0.8 1280 720"
  "640 350 0.0 1920 1200"
  "640 350 0.3 1001 643"
  "320 400 0.5 700 450"
  "320 200 0.8 300 180"
)
# Every path: unset (Mesa's software GL here, so the software path), the one shader pass (the
# first choice on a GPU), and SDL_Renderer's two passes, which stand in where no shader can be
# had.
failed=0
for presenter in default gl-shader renderer; do
  if [ "$presenter" = default ]; then unset ZV_PRESENTER; else export ZV_PRESENTER=$presenter; fi
  for c in "${cases[@]}"; do
    read -r mw mh blend w h <<<"$c"
    run_bg probe "$probe" show "$mw" "$mh" "$blend" "$w" "$h"
    pid=$bg_pid
    wait_line "$tmp/probe.out" 30 ready || { cat "$tmp/probe.err"; fail "probe $c never got ready"; }
    wid=$(wait_window 'Zentrovia++' 10) || fail "no probe window for $c"
    screenshot "$wid" "$tmp/shot.xwd"
    set +e
    result=$("$probe" compare "$mw" "$mh" "$blend" "$tmp/shot.xwd")
    rc=$?
    set -e
    info=$(sed 's/ready //' "$tmp/probe.out")
    echo "$c ($info): $result"
    [ "$rc" -eq 0 ] || failed=1
    press "$wid" Escape
    wait_exit "$pid" 20 || fail "probe $c ignored Escape"
    [ "$exit_code" -eq 0 ] || fail "probe $c exited with $exit_code"
    if [ "$presenter" = default ]; then
      [[ "$info" == "presenter cpu "* ]] || fail "the software path was not taken: $info"
    elif [ "$presenter" = gl-shader ]; then
      [[ "$info" == "presenter gl-shader "* ]] || fail "the shader pass was not taken: $info"
    else
      [[ "$info" != "presenter gl-shader "* ]] || fail "ZV_PRESENTER=renderer still took the shader"
    fi
  done
done
unset ZV_PRESENTER
[ "$failed" -eq 0 ] || fail "the window's picture differs from the software presenter"

# A path the player does not know: one line naming the ones it knows, and the default taken.
run_bg probe env ZV_PRESENTER=nonsense "$probe" show 320 200 0.8 1280 720
pid=$bg_pid
wait_line "$tmp/probe.out" 30 ready || fail "probe never got ready with ZV_PRESENTER=nonsense"
wid=$(wait_window 'Zentrovia++' 10) || fail "no probe window with ZV_PRESENTER=nonsense"
press "$wid" Escape
wait_exit "$pid" 20 || fail "probe ignored Escape with ZV_PRESENTER=nonsense"
grep -q '^presenter cpu ' <(sed 's/ready //' "$tmp/probe.out") ||
  fail "ZV_PRESENTER=nonsense did not take the default path: $(cat "$tmp/probe.out")"
[ "$(grep -c 'ZV_PRESENTER=nonsense is none of cpu, gl-shader, renderer' "$tmp/probe.err")" -eq 1 ] ||
  fail "ZV_PRESENTER=nonsense: not one line naming the paths: $(cat "$tmp/probe.err")"
echo "ZV_PRESENTER=nonsense: $(cat "$tmp/probe.err")"

# The presenter draws an unchanged picture only once: a window unmapped and mapped again (its
# contents lost) must get the same picture back all the same, on every path.
for presenter in cpu gl-shader renderer; do
  export ZV_PRESENTER=$presenter
  run_bg probe "$probe" show 320 200 0.8 1280 720
  pid=$bg_pid
  wait_line "$tmp/probe.out" 30 ready || fail "probe never got ready for the repaint check"
  wid=$(wait_window 'Zentrovia++' 10) || fail "no probe window for the repaint check"
  sleep 0.2
  screenshot "$wid" "$tmp/before.xwd"
  xdotool windowunmap --sync "$wid"
  sleep 0.2
  xdotool windowmap --sync "$wid"
  sleep 0.3
  screenshot "$wid" "$tmp/after.xwd"
  press "$wid" Escape
  wait_exit "$pid" 20 || fail "probe ignored Escape in the repaint check"
  cmp -s "$tmp/before.xwd" "$tmp/after.xwd" || fail "an unchanged picture was not repainted after the window was mapped again ($presenter)"
  echo "repaint after unmap and map ($presenter): ok"
done
unset ZV_PRESENTER

for how in clock sleep; do
  run_bg wait "$probe" wait "$how"
  pid=$bg_pid
  wait_line "$tmp/wait.out" 30 ready || fail "wait probe ($how) never got ready"
  wid=$(wait_window 'Zentrovia++' 10) || fail "no wait probe window"
  sleep 0.3
  press "$wid" Escape
  wait_exit "$pid" 20 || fail "Escape during a wait on the $how was not seen"
  [ "$exit_code" -eq 0 ] || fail "wait probe ($how) exited with $exit_code"
  echo "wait on the $how: Escape seen after ${exit_ms} ms"
done
echo "window present: ok"
