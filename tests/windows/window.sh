#!/usr/bin/env bash
# window.sh -- zentrovia.exe under Wine on a private Xvfb: a window with the program's icon
# appears; the test build's picture of chosen 70 Hz frames (rows 0, 1, 4, 15, 18) equals the
# native capture tool's software presenter within 2 per channel; Escape and Alt+F4 each end it
# with exit 0 within a second; with no sound driver (as always here) the demo plays on in time
# silently, and through wave-out on ALSA's null device; the pointer hides at rest and in
# full-screen, which Alt+Enter and F11 toggle; the option list's box appears and the program
# exits 0 once it is dismissed; --version reaches the console; without Direct3D 11 or its
# shader compiler exit -3 (253) with one line. Skipped (77) without the Windows build or Wine.
#   window.sh BUILD SOURCE   (BUILD: the native release tree; SOURCE/build/windows the other)
set -euo pipefail
source "$(dirname "$0")/../scripts/window_common.bash"
source=$2
native=$build/zentrovia-capture
. "$(dirname "$0")/wine_common.bash"
# Wine's desktop process takes the display of the session's first program and serves every
# later one: a session begun by a test without a display (the capture's) must be over before
# this one starts, and this one's ends with it, before its display goes.
wineserver -w
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
# 1366 wide: the picture's bars are an odd number of pixels, so its edges fall mid-pixel.
start_xvfb 1366x768
compare=$(dirname "$0")/compare.py

# Prints the id of the player's window (its class's title, from the program named $1).
find_wine_window() {
  xwininfo -root -children 2>/dev/null |
    awk -v exe="(\"$1\"" '/"Zentrovia\+\+": / && index($0, exe) { print $1; exit }'
}
# Waits up to $2 seconds for the window of the program named $1; prints its id.
wine_window() { wait_window "$1" "$2" find_wine_window; }

# The client area of Wine's window $1: the X window Wine makes for Direct3D's drawing, its
# only child (the top-level one has Wine's own frame and caption around it).
client_window() {
  xwininfo -children -id "$1" | awk '/child/ { getline; print $1; exit }'
}

# Dumps X window $1 into $2 once the picture holds still: Wine's Direct3D draws on a thread
# of its own, so a frame reaches the screen a little after Present returned.
stable_screenshot() {
  local i previous=
  for i in $(seq 50); do
    sleep 0.2
    screenshot "$1" "$2"
    local sum
    sum=$(md5sum <"$2")
    [ "$sum" = "$previous" ] && return 0
    previous=$sum
  done
  return 1
}

# The size of X window $1 as WxH.
window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# ---- the picture: frame N of a run started at row R (a command-line start), per row shown;
# the logo (row 4) shows the 320x400 mode, the end scroller (row 18) 640x350, the rest 320x200
#   row  start argument  native --start-row  frame
cases=(
  "0  -  0  3000"
  "1  -  0  6600"
  "4  2  3  600"
  "15 4  15 700"
  "18 5  18 1000"
)
for c in "${cases[@]}"; do
  read -r row arg start frame <<<"$c"
  args=(W)
  [ "$arg" = - ] || args+=("$arg")
  ZV_SHOW_FRAME=$frame run_bg frame wine "$windows/zentrovia-test.exe" "${args[@]}"
  pid=$bg_pid
  wait_line "$tmp/frame.out" 60 "frame $frame shown" || fail "row $row: frame $frame never shown"
  wid=$(wine_window zentrovia-test.exe 10) || fail "row $row: no window"
  client=$(client_window "$wid")
  [ -n "$client" ] || fail "row $row: no client area in the window"
  size=$(window_size "$client")
  stable_screenshot "$client" "$tmp/shot.xwd" || fail "row $row: the picture never held still"
  rm -rf "$tmp/png"
  "$native" --start-row "$start" --frames $((frame + 1)) --png-frames "$frame" --size "$size" \
    --png "$tmp/png" >/dev/null 2>&1 || fail "row $row: native capture failed"
  result=$(python3 "$compare" "$tmp/shot.xwd" "$tmp/png/frame_$(printf %06d "$frame").png" 2) ||
    fail "row $row, frame $frame at $size: $result"
  echo "row $row, frame $frame at $size: $result"
  press "$wid" Escape
  wait_exit "$pid" 10 || fail "row $row: Escape did not end the frame hold"
  [ "$exit_code" -eq 0 ] || fail "row $row: exit $exit_code"
done

# ---- the player itself: a window, then Escape or Alt+F4 ends it at once with exit 0
for key in Escape alt+F4; do
  run_bg play wine "$windows/zentrovia.exe" W
  pid=$bg_pid
  wid=$(wine_window zentrovia.exe 60) || fail "$key: no window appeared"
  # The icon resource (the forge's, from the .ico) is the window's icon.
  xprop -id "$wid" _NET_WM_ICON | grep -q "Icon (" || fail "the window has no icon"
  sleep 3  # the demo runs
  kill -0 "$pid" 2>/dev/null || fail "$key: the player ended by itself"
  grep -q "runs silently in time" "$tmp/play.err" || fail "no sound driver, and no word of it"
  press "$wid" "$key"
  wait_exit "$pid" 10 || fail "$key did not end the player"
  [ "$exit_code" -eq 0 ] || fail "$key: exit $exit_code"
  [ "$exit_ms" -lt 1000 ] || fail "$key: the player took $exit_ms ms to end"
  echo "$key: exit 0 after $exit_ms ms (silent device, as there is no sound driver)"
done

# ---- no sound driver: the silent substitute keeps time. The test build reports, at the close,
# the frames played and the clock's time since the open: the position may trail the clock by
# the two buffers in flight and a tick, never more, and never run ahead.
ZV_AUDIO_REPORT=1 run_bg timing wine "$windows/zentrovia-test.exe" W
pid=$bg_pid
wid=$(wine_window zentrovia-test.exe 60) || fail "substitute: no window appeared"
sleep 4
press "$wid" Escape
wait_exit "$pid" 10 || fail "substitute: Escape did not end the player"
report=$(grep "^audio: " "$tmp/timing.err" | tail -1 | tr -d '\r')
read -r frames seconds <<<"$(sed -E 's/^audio: ([0-9]+) frames played in ([0-9.]+) s.*/\1 \2/' <<<"$report")"
[[ "$report" == *"(substitute)" ]] || fail "substitute: not the substitute: $report"
awk -v f="$frames" -v s="$seconds" 'BEGIN { lag = s - f / 44100; exit !(lag >= -0.01 && lag <= 0.3) }' ||
  fail "substitute: out of time: $report"
echo "substitute: $report"

# ---- wave-out itself, on ALSA's null device (Wine's sound driver on; ALSA's null device takes
# the sound as fast as it comes, so this is no test of timing): the music plays through two
# prepared headers, and Escape's reset, unprepare and close end the program at once.
mkdir -p "$tmp/home"
printf 'pcm.!default { type null }\nctl.!default { type null }\n' >"$tmp/home/.asoundrc"
HOME=$tmp/home WINEDLLOVERRIDES="mscoree,mshtml=" run_bg wave wine "$windows/zentrovia.exe" W
pid=$bg_pid
wid=$(wine_window zentrovia.exe 60) || fail "wave-out: no window appeared"
sleep 3
kill -0 "$pid" 2>/dev/null || fail "wave-out: the player ended by itself"
! grep -q "runs silently" "$tmp/wave.err" || fail "wave-out: no device opened: $(cat "$tmp/wave.err")"
press "$wid" Escape
wait_exit "$pid" 10 || fail "wave-out: Escape did not end the player"
[ "$exit_code" -eq 0 ] || fail "wave-out: exit $exit_code"
[ "$exit_ms" -lt 1000 ] || fail "wave-out: the player took $exit_ms ms to end"
echo "wave-out (ALSA's null device): played, Escape: exit 0 after $exit_ms ms"

# ---- full-screen and the pointer: hidden after 2 s at rest in a window and back when it moves;
# Alt+Enter gives a borderless window over the whole screen, with the pointer hidden also while
# it moves; F11 gives the window back.
geometry() { xwininfo -id "$1" | awk '/-geometry/ {print $2}'; }
run_bg play wine "$windows/zentrovia.exe" W
pid=$bg_pid
wid=$(wine_window zentrovia.exe 60) || fail "no window for the full-screen test"
xdotool mousemove --window "$wid" 300 300
wait_pointer shown 10 || fail "the pointer does not show over the window when it moves"
start=$(now)
wait_pointer hidden 10 || fail "the pointer still shows after 10 s at rest"
rest_ms=$(ms_since "$start")
[ "$rest_ms" -ge 1900 ] || fail "the pointer hid after $rest_ms ms, before 2 s at rest"
echo "window: the pointer hid after $rest_ms ms at rest"
windowed=$(geometry "$wid")
press "$wid" alt+Return
for i in $(seq 50); do [ "$(geometry "$wid")" = "1366x768+0+0" ] && break; sleep 0.1; done
[ "$(geometry "$wid")" = "1366x768+0+0" ] || fail "Alt+Enter: $(geometry "$wid"), not the screen"
xdotool mousemove --window "$wid" 500 400
sleep 0.5
wait_pointer hidden 1 || fail "full-screen: the pointer shows while it moves"
press "$wid" F11
for i in $(seq 50); do [ "$(geometry "$wid")" = "$windowed" ] && break; sleep 0.1; done
[ "$(geometry "$wid")" = "$windowed" ] || fail "F11: $(geometry "$wid"), not the window ($windowed)"
echo "Alt+Enter: full-screen 1366x768, pointer hidden; F11: the window back ($windowed)"
press "$wid" Escape
wait_exit "$pid" 10 || fail "Escape did not end the player after the toggles"
[ "$exit_code" -eq 0 ] || fail "after the toggles: exit $exit_code"

# ---- the option list: on stdout and in a box; OK ends it with exit 0
run_bg options wine "$windows/zentrovia.exe" -x
pid=$bg_pid
box=$(wait_window 'Zentrovia++ - Invalid Parameter(s)' 60) || fail "no option-list box"
kill -0 "$pid" 2>/dev/null || fail "the program did not wait for the box"
grep -q "^3: Zozid Oduzidi" "$tmp/options.out" || fail "the option list is not on stdout"
press "$box" Return
wait_exit "$pid" 10 || fail "the box's OK did not end it"
[ "$exit_code" -eq 0 ] || fail "option list: exit $exit_code"
echo "option list: box shown, exit 0 after OK"
version=$(wine "$windows/zentrovia.exe" --version 2>/dev/null | tr -d '\r')
[[ "$version" == "zentrovia "[0-9]* ]] || fail "--version printed '$version'"
echo "--version: $version"

# ---- no Direct3D 11, or no shader compiler: exit -3 with one line that names it
for missing in "d3d11:Direct3D 11" "d3dcompiler_47:shader compiler"; do
  dll=${missing%%:*} named=${missing#*:}
  set +e
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$dll=d" wine "$windows/zentrovia.exe" W >/dev/null \
    2>"$tmp/missing.err"
  rc=$?
  set -e
  [ "$rc" -eq 253 ] || fail "without $dll: exit $rc, not 253"
  lines=$(tr -d '\r' <"$tmp/missing.err" | grep -v "runs silently in time" | grep -c . || true)
  [ "$lines" -eq 1 ] && grep -q "$named" "$tmp/missing.err" ||
    fail "without $dll, not one line naming the $named: $(cat "$tmp/missing.err")"
  echo "without $dll: exit 253, $(grep "$named" "$tmp/missing.err" | tr -d '\r')"
done
echo "windows window: ok"
