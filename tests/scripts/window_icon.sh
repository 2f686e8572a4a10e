#!/usr/bin/env bash
# window_icon.sh -- the demo's window carries the program's icon: its _NET_WM_ICON is the 64x64
# picture of data/icon_64.rgba, pixel for pixel (as ARGB cardinals).
set -euo pipefail
source "$(dirname "$0")/window_common.bash"
command -v xprop >/dev/null || fail "xprop is missing (scripts/setup.sh installs x11-utils)"
start_xvfb

# The expected property: width, height, then one A<<24|R<<16|G<<8|B per pixel (%.0f: awk's %d
# stops at 2^31).
od -An -v -tu1 "$src/data/icon_64.rgba" | tr -s ' \n' '\n\n' | grep . |
  awk 'BEGIN { print 64; print 64 }
       { c[NR % 4] = $1 }
       NR % 4 == 0 { printf "%.0f\n", c[0] * 16777216 + c[1] * 65536 + c[2] * 256 + c[3] }' \
  >"$tmp/expected.txt"
[ "$(wc -l <"$tmp/expected.txt")" -eq $((2 + 64 * 64)) ] || fail "data/icon_64.rgba is not 64x64 RGBA"

run_bg demo "$demo" W 2
pid=$bg_pid
wid=$(wait_window 'Zentrovia++' 30) || fail "no window"
xprop -id "$wid" -f _NET_WM_ICON 32c _NET_WM_ICON >"$tmp/icon.prop" || fail "xprop failed"
press "$wid" Escape
wait_exit "$pid" 10 || fail "Escape did not end the demo"
sed -e 's/^[^=]*= *//' "$tmp/icon.prop" | tr -s ', ' '\n\n' | grep . >"$tmp/actual.txt" ||
  fail "the window has no _NET_WM_ICON: $(cat "$tmp/icon.prop")"
cmp -s "$tmp/expected.txt" "$tmp/actual.txt" ||
  fail "the window's icon is not data/icon_64.rgba ($(head -2 "$tmp/actual.txt" | paste -sd x))"
echo "window icon: 64x64, the forge's picture"
