#!/usr/bin/env bash
# window_cmdline.sh -- start-up outside the demo proper: an invalid argument prints the option
# list on stderr and shows it in a message box (dismissed here with Return), with no demo
# window, exit code 0; without a display the option list still goes to stderr (exit 0), and the
# demo itself ends at once with exit code -3 (253) and one line saying how to capture instead.
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
start_xvfb

caption='Zentrovia++ - Invalid Parameter(s)'
printf '%s\n%s' "$caption" "Parameter List:

2: Logo
3: Zozid Oduzidi
4: Vector Part II
5: End Scrolling

U: Hidden Part

L: Looping

W: Window Mode
F: Fullscreen Mode
" >"$tmp/expected.err"

# Each bad command line: the message box, no demo window, Return dismisses it, exit code 0.
for args in "-w" "W x" "/2" "L 2 window q" ""; do
  # shellcheck disable=SC2086
  if [ -n "$args" ]; then run_bg cmdline "$demo" $args; else run_bg cmdline "$demo" ""; fi
  pid=$bg_pid
  box=$(wait_window "$caption" 30) || fail "no message box for '$args'"
  [ -z "$(find_window 'Zentrovia++')" ] || fail "'$args' opened the demo window"
  press "$box" Return
  wait_exit "$pid" 20 || fail "the message box for '$args' did not go away on Return"
  [ "$exit_code" -eq 0 ] || fail "'$args' gave exit code $exit_code"
  cmp -s "$tmp/cmdline.err" "$tmp/expected.err" || { cat "$tmp/cmdline.err"; fail "'$args' printed another text"; }
  echo "'$args': option list on stderr and in a message box, exit code 0"
done

# No display at all.
unset DISPLAY
start=$(now)
set +e
timeout 60 "$demo" -x 2>"$tmp/nodisplay.err" </dev/null
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "invalid arguments without a display gave exit code $rc"
cmp -s "$tmp/nodisplay.err" "$tmp/expected.err" || fail "no option list on stderr without a display"
for args in "W" ""; do
  start=$(now)
  set +e
  # shellcheck disable=SC2086
  timeout 60 "$demo" $args </dev/null >/dev/null 2>"$tmp/nodisplay.err"
  rc=$?
  set -e
  ms=$(ms_since "$start")
  [ "$rc" -eq 253 ] || fail "no display ('$args') gave exit code $rc, expected 253"
  [ "$(grep -c "no display could be opened.*zentrovia-capture .*--video" "$tmp/nodisplay.err")" -eq 1 ] ||
    { cat "$tmp/nodisplay.err"; fail "no display ('$args'): not one line saying so and how to capture"; }
  [ "$(wc -l <"$tmp/nodisplay.err")" -eq 1 ] ||
    { cat "$tmp/nodisplay.err"; fail "no display ('$args'): the libraries' noise before our line"; }
  echo "no display ('$args'): exit code 253 after $ms ms"
  [ "$ms" -le 10000 ] || fail "no display took $ms ms"
done
echo "window cmdline: ok"
