#!/usr/bin/env bash
# flash_anim_capture.sh -- the flash animation in a capture from row 0 with the real songs: row
# 2 starts presenting on position mark 10 and row 3 (the logo) 209 frames after it; golden
# hashes of the presented picture. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 0 7400

first_mark() { awk -F'\t' -v m="$1" 'NR > 1 && $11 >= m { print $1; exit }' "$tmp/t.tsv"; }
m10=$(first_mark 10); r2=$(first_row 2); r3=$(first_row 3)
echo "mark 10 at $m10, row 2 at $r2, row 3 at $r3"
(( r2 - m10 >= 0 && r2 - m10 <= 6 )) || fail "row 2 does not start on mark 10"
# Row 2: 45 steps of 4 frames; row 3: 32 frames unpresented, then its first fade frame.
(( r3 - r2 >= 208 && r3 - r2 <= 210 )) || fail "row 3 does not follow row 2's 45 steps"
# The first frames of the animation, the tunnel, the gate's light swelling, the white.
check "row 2" "$(hashes "$r2" 0 8 60 120 180 204)" "8cac83e3b0542de5 6b4d4652637881a5 d960b028077ec759 8c2359e8b48a7b71 4a8e44fe36f3d325 4a8e44fe36f3d325 "
echo "flash animation: ok"
