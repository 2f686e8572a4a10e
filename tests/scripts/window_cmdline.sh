#!/usr/bin/env bash
# window_cmdline.sh -- start-up outside the demo proper: an invalid argument (--help too) prints
# the option list and the notes after it on stdout and shows the list in a message box
# (dismissed here with Return), with no demo window, exit code 0; at a terminal the list is
# printed there and no box holds it; without a display the list still goes to stdout (exit 0),
# --version prints the name and version alone, and the demo itself ends at once with exit code
# -3 (253) and one line saying how to capture instead.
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

Keys: Escape ends the demo; Alt+Enter or F11 switches between window and full-screen.
zentrovia --version prints the version.
Sound goes to SDL's default output; SDL_AUDIODRIVER chooses another
(SDL_AUDIODRIVER=pipewire, pulseaudio or alsa; dummy for none).
zentrovia-capture records the demo as a video, PNG frames or a WAV file
(zentrovia-capture --help).
" >"$tmp/expected.out"

# Each bad command line: the message box, no demo window, Return dismisses it, exit code 0.
for args in "-w" "W x" "/2" "L 2 window q" "" "--help"; do
  # shellcheck disable=SC2086
  if [ -n "$args" ]; then run_bg cmdline "$demo" $args; else run_bg cmdline "$demo" ""; fi
  pid=$bg_pid
  box=$(wait_window "$caption" 30) || fail "no message box for '$args'"
  [ -z "$(find_window 'Zentrovia++')" ] || fail "'$args' opened the demo window"
  press "$box" Return
  wait_exit "$pid" 20 || fail "the message box for '$args' did not go away on Return"
  [ "$exit_code" -eq 0 ] || fail "'$args' gave exit code $exit_code"
  cmp -s "$tmp/cmdline.out" "$tmp/expected.out" || { cat "$tmp/cmdline.out"; fail "'$args' printed another text"; }
  echo "'$args': option list on stdout and in a message box, exit code 0"
done

# At a terminal: the same text there, no box, and the terminal is free at once.
start=$(now)
set +e
timeout 20 script -qec "$demo --help" /dev/null >"$tmp/tty.out" </dev/null
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "--help at a terminal gave exit code $rc (a box waiting for OK?)"
[ -z "$(find_window "$caption")" ] || fail "--help at a terminal showed the message box"
tr -d '\r' <"$tmp/tty.out" | cmp -s - "$tmp/expected.out" ||
  { cat -v "$tmp/tty.out"; fail "--help at a terminal printed another text"; }
echo "'--help' at a terminal: the option list there, no box, after $(ms_since "$start") ms"

# No display at all.
unset DISPLAY
start=$(now)
set +e
timeout 60 "$demo" -x >"$tmp/nodisplay.out" </dev/null
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "invalid arguments without a display gave exit code $rc"
cmp -s "$tmp/nodisplay.out" "$tmp/expected.out" || fail "no option list on stdout without a display"
# --version wins over everything else on the line, and says only the name and the version.
for args in "--version" "W --version x"; do
  # shellcheck disable=SC2086
  out=$(timeout 60 "$demo" $args </dev/null 2>"$tmp/version.err") || fail "'$args' gave exit code $?"
  [[ "$out" =~ ^zentrovia\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "'$args' printed '$out'"
  [ ! -s "$tmp/version.err" ] || fail "'$args' printed on stderr"
done
echo "--version: $out"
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
