# window_common.bash -- shared by the window tests: a private Xvfb display, waiting for
# windows and processes with generous limits, and screenshots. Source it; it sets $DISPLAY and
# cleans up the display and every process started through run_bg when the script exits.
# Needs Xvfb, xdotool, xwd and xwininfo (scripts/setup.sh installs them).

build=$1
src=$2
demo=$build/zentrovia
probe=$build/tests/zv-present-probe
tmp=$(mktemp -d)
bg_pids=()
xvfb_pid=

# Stops what this script started, then removes its files.
cleanup() {
  local p i
  local pids=("${bg_pids[@]}")
  [ -n "$xvfb_pid" ] && pids+=("$xvfb_pid")
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for i in $(seq 50); do
    local alive=0
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ "$alive" -eq 0 ] && break
    sleep 0.1
  done
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# Reports a failure with what the programs started here printed on stderr, and ends the test.
fail() {
  local f
  echo "FAIL: $*"
  for f in "$tmp"/*.err; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -20 "$f"; }
  done
  exit 1
}

for tool in Xvfb xdotool xwd xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ -x "$demo" ] || fail "no demo binary at $demo"
[ -x "$probe" ] || fail "no probe at $probe"

# The tests drive X11 only, whatever the session around them uses.
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11

# Starts a private Xvfb on a free display number and points DISPLAY at it; $1: its size
# (default 2048x1280).
start_xvfb() {
  local fifo=$tmp/displayfd
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-2048x1280}x24" -nolisten tcp -noreset 3>"$fifo" \
    >"$tmp/xvfb.log" 2>&1 </dev/null &
  xvfb_pid=$!
  local n
  read -r -t 30 n <"$fifo" || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
  export DISPLAY=:$n
}

# Seconds since the epoch with milliseconds.
now() { date +%s.%N; }
# Milliseconds from $1 (a now value) until now.
ms_since() { echo "$1 $(now)" | awk '{printf "%d", ($2 - $1) * 1000}'; }

# Runs a command in the background with its output in $tmp/$1.out and .err; sets $bg_pid.
run_bg() {
  local name=$1
  shift
  "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" </dev/null &
  bg_pid=$!
  bg_pids+=("$bg_pid")
}

# Prints the id of the mapped top-level window named exactly $1 (none: prints nothing).
# xdotool's search misses names stored as UTF-8 strings, as SDL's message box stores them.
find_window() {
  xwininfo -root -children 2>/dev/null |
    awk -v want="\"$1\":" 'index($0, want) { print $1; exit }'
}

# Waits up to $2 seconds for a window named exactly $1 that shows; prints its id. $3 names
# another finder, called with $1 (default find_window).
wait_window() {
  local name=$1 limit=$2 finder=${3:-find_window} start id
  start=$(now)
  while [ "$(ms_since "$start")" -lt $((limit * 1000)) ]; do
    id=$("$finder" "$name")
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for the pointer to be $1 (shown or hidden); sets $waited_ms.
wait_pointer() {
  local want=$1 limit=$2 start
  start=$(now)
  until [ "$("$probe" pointer)" = "$want" ]; do
    [ "$(ms_since "$start")" -ge $((limit * 1000)) ] && return 1
    sleep 0.05
  done
  waited_ms=$(ms_since "$start")
}

# Waits up to $2 seconds for the background process $1 to end; sets $exit_code and
# $exit_ms (time waited). Returns 1 when it is still running.
wait_exit() {
  local pid=$1 limit=$2 start
  start=$(now)
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$(ms_since "$start")" -ge $((limit * 1000)) ]; then return 1; fi
    sleep 0.02
  done
  exit_ms=$(ms_since "$start")
  set +e
  wait "$pid"
  exit_code=$?
  set -e
  return 0
}

# Waits up to $2 seconds for the line matching $3 in the file $1.
wait_line() {
  local file=$1 limit=$2 pattern=$3 start
  start=$(now)
  until grep -q "$pattern" "$file" 2>/dev/null; do
    [ "$(ms_since "$start")" -ge $((limit * 1000)) ] && return 1
    sleep 0.05
  done
}

# Presses a key in the window $1 (focus first: there is no window manager).
press() { xdotool windowfocus --sync "$1" key "$2"; }

# Dumps the window $1 into the file $2.
screenshot() { xwd -silent -id "$1" >"$2"; }
