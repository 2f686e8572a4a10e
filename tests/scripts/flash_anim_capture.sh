#!/usr/bin/env bash
# flash_anim_capture.sh -- the flash animation in a capture from the start with the real songs: it
# starts presenting on position mark 10 and the logo 209 frames after it; golden hashes of the
# presented picture. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture intro 7400

first_mark() { awk -F'\t' -v m="$1" 'NR > 1 && $11 >= m { print $1; exit }' "$tmp/t.tsv"; }
m10=$(first_mark 10); at_flash_anim=$(first_row flash_anim); at_logo=$(first_row logo)
echo "mark 10 at $m10, flash_anim at $at_flash_anim, logo at $at_logo"
(( at_flash_anim - m10 >= 0 && at_flash_anim - m10 <= 6 )) || fail "flash_anim does not start on mark 10"
# flash_anim: 45 steps of 4 frames; logo: 32 frames unpresented, then its first fade frame.
(( at_logo - at_flash_anim >= 208 && at_logo - at_flash_anim <= 210 )) || fail "logo does not follow flash_anim's 45 steps"
# The first frames of the animation, the tunnel, the gate's light swelling, the white.
check "flash_anim" "$(hashes "$at_flash_anim" 0 8 60 120 180 204)" "8cac83e3b0542de5 6b4d4652637881a5 d960b028077ec759 8c2359e8b48a7b71 4a8e44fe36f3d325 4a8e44fe36f3d325 "
echo "flash animation: ok"
