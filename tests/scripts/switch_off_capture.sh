#!/usr/bin/env bash
# switch_off_capture.sh -- row 7 through zentrovia-capture, in the music after row 6: it runs
# 121 frames, then the hold until 42/0; golden hashes of the presented picture (flash, squeeze,
# line, dot pulsing in the palette). Set GOLDEN_PRINT=1 to print the hashes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 6 4700

r7=$(first_row 7); r8=$(first_row 8)
echo "row 7 at frame $r7 ($(position "$r7")), row 8 at $r8 ($(position "$r8"))"
[ "$(position "$r8")" = "42/0" ] || fail "row 8 starts at $(position "$r8")"
check "row 7" "$(hashes "$r7" 1 2 6 40 100 120)" "ea00dc90ef86b195 769c9571e135a525 e81e3b6019feaa65 f1b5b2544a6461d5 7190b1a02c2b7725 e3b347d4dc6f4325 "
echo "switch-off: ok"
