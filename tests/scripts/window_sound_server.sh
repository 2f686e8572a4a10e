#!/usr/bin/env bash
# window_sound_server.sh -- the window player on a private sound server with a null sink:
# PulseAudio for a minute, then PipeWire's PulseAudio server for half a minute (a server's start
# and the stretch of steady play after it are what differ between servers; half a minute keeps
# the suite short). The sink's monitor, recorded, holds the capture tool's sound of the same
# start (correlation at least 0.99 at the best offset: no gap, no silence, no lost buffer; a
# second try where a loaded server dropped a moment), the player never judges the device
# stalled, and every change from a black screen to a picture comes within 15 ms of its sound
# on average (the recording and the window's pictures stamped with the one monotonic clock).
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
sound_probe=$build/tests/zv-sound-probe
capture=$build/zentrovia-capture
for tool in pulseaudio parec pactl pipewire pipewire-pulse wireplumber dbus-daemon; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ -x "$sound_probe" ] || fail "no probe at $sound_probe"
start_xvfb

# The capture of the same start: the intro, whose black opening turns into its title pages on
# the music's marks.
"$capture" --start-row 0 --frames $((70 * 60)) --timeline "$tmp/capture.tsv" \
  --wav "$tmp/capture.wav" >/dev/null 2>"$tmp/capture.err" || fail "the capture failed"

# Kills the given background processes and waits until they are gone.
stop() {
  local p
  for p in "$@"; do kill "$p" 2>/dev/null || true; done
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}

# Waits until the server of the runtime folder $1 answers (named outright: a client that finds
# no server would start a PulseAudio of its own there).
wait_server() {
  local start
  start=$(now)
  until env PULSE_SERVER="unix:$1/pulse/native" HOME="$1" pactl info >/dev/null 2>&1; do
    [ "$(ms_since "$start")" -ge 20000 ] && fail "the sound server in $1 did not start"
    sleep 0.1
  done
}

# play_and_match once more when the recording did not hold the capture: a loaded machine can
# make a server drop a few milliseconds now and then (seen once in about twenty PipeWire runs),
# which the player cannot help. Twice in a row fails.
play_and_match_again_once() {
  play_and_match "$@" && return 0
  echo "the recording did not hold the capture's sound; once more"
  play_and_match "$@" || fail "the sound on $(basename "$1") is not the capture's, twice"
}

# Waits until the socket $1 exists.
wait_socket() {
  local start
  start=$(now)
  until [ -S "$1" ]; do
    [ "$(ms_since "$start")" -ge 20000 ] && fail "no socket $1"
    sleep 0.05
  done
}

# Plays the demo for $2 seconds and a little more (a server may start the sound up to 2 s after
# the window) on the server of the runtime folder $1 while its null sink's monitor is recorded,
# then matches the recording and the window against the capture's first $2 seconds.
play_and_match() {
  local rt=$1 seconds=$2 name
  name=$(basename "$rt")
  local -a env_=(env XDG_RUNTIME_DIR="$rt" HOME="$rt")
  run_bg "$name-rec" "${env_[@]}" parec --raw --format=s16le --rate=44100 --channels=2 \
    --latency-msec=10 -d silent.monitor
  local rec=$bg_pid
  run_bg "$name-stamp" "$sound_probe" stamp "$tmp/$name-rec.out" "$tmp/$name.stamps"
  local stamp=$bg_pid
  sleep 0.5
  run_bg "$name-demo" "${env_[@]}" SDL_AUDIODRIVER=pulseaudio "$demo" W
  local pid=$bg_pid wid
  wid=$(wait_window 'Zentrovia++' 30) || fail "no window on $name"
  "$sound_probe" watch "$wid" $((seconds + 3)) "$tmp/$name.watch" || fail "could not watch the window"
  press "$wid" Escape
  wait_exit "$pid" 20 || fail "Escape did not end the demo on $name"
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code on $name"
  sleep 0.3
  stop "$rec" "$stamp"
  if grep -q 'stopped playing' "$tmp/$name-demo.err"; then
    fail "on $name the player judged the device stalled: $(cat "$tmp/$name-demo.err")"
  fi
  if ! "$sound_probe" match "$tmp/$name-rec.out" "$tmp/$name.stamps" "$tmp/capture.wav" \
    "$seconds" "$tmp/capture.tsv" "$tmp/$name.watch" >"$tmp/$name.match"; then
    sed "s/^/$name: /" "$tmp/$name.match"
    return 1
  fi
  sed "s/^/$name: /" "$tmp/$name.match"
  awk '/on average/ { o = $4 + 0; near = o >= -15 && o <= 15 } END { exit !near }' \
    "$tmp/$name.match" ||
    fail "on $name picture and sound are more than 15 ms apart, or no picture came"
}

# PulseAudio, private: no daemon of the session, no exit when idle.
pa=$tmp/pulseaudio
mkdir -m 700 "$pa"
run_bg pulseaudio env XDG_RUNTIME_DIR="$pa" HOME="$pa" pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --disallow-exit --system=false \
  --load="module-null-sink sink_name=silent" --load=module-native-protocol-unix
pa_pid=$bg_pid
wait_server "$pa"
play_and_match_again_once "$pa" 60
stop "$pa_pid"

# PipeWire with its session manager and its PulseAudio server, on a session bus of their own.
pw=$tmp/pipewire
mkdir -m 700 "$pw"
run_bg dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$pw/bus"
pw_pids=("$bg_pid")
pw_env=(env XDG_RUNTIME_DIR="$pw" HOME="$pw" DBUS_SESSION_BUS_ADDRESS="unix:path=$pw/bus")
wait_socket "$pw/bus"
run_bg pipewire "${pw_env[@]}" pipewire
pw_pids+=("$bg_pid")
wait_socket "$pw/pipewire-0"
run_bg wireplumber "${pw_env[@]}" wireplumber
pw_pids+=("$bg_pid")
run_bg pipewire-pulse "${pw_env[@]}" pipewire-pulse
pw_pids+=("$bg_pid")
wait_server "$pw"
"${pw_env[@]}" pactl load-module module-null-sink sink_name=silent >/dev/null
# The session manager makes it the default once it has seen it.
start=$(now)
until [ "$("${pw_env[@]}" pactl get-default-sink 2>/dev/null)" = silent ]; do
  "${pw_env[@]}" pactl set-default-sink silent 2>/dev/null || true
  [ "$(ms_since "$start")" -ge 20000 ] && fail "PipeWire never took the null sink as its default"
  sleep 0.2
done
play_and_match_again_once "$pw" 30
stop "${pw_pids[@]}"
echo "the player plays on PulseAudio and PipeWire, in time with its picture"
