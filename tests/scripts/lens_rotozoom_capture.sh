#!/usr/bin/env bash
# lens_rotozoom_capture.sh -- row 9 through zentrovia-capture with the real song: it ends by its
# 2,000-frame limit near 60/14, and the pictures at fixed distances from its start (golden hashes
# of the 640 x 400 colour image, so the palettes count). GOLDEN_PRINT=1 prints the hashes
# instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 9 3400

# Row 9's last drawn frame: the rotozoomer draws every frame until its limit, then the plasma
# waits for its cue without presenting, so the row's index memory last changes at its end.
e9=$(awk -F'\t' 'NR > 1 && $3 == 9 && $12 != prev { last = $1 } { prev = $12 } END { print last }' "$tmp/t.tsv")
p=$(position "$e9")
echo "row 9 ends at $p (frame $e9)"
(( ${p%/*} == 60 && ${p#*/} >= 13 && ${p#*/} <= 15 )) || fail "row 9 does not end near 60/14"

# Reveal running and standing, the lens fading in and crossing, the rotozoomer in from white,
# at its near stop and spinning, fading out, and the white it leaves.
check "row 9" "$(hashes "$(first_row 9)" 20 200 470 600 900 1170 1300 2000 2900 3120 3200)" \
  "3cbfcf16040df11d 6df31afb08926589 5dcf8801ec18ecb1 5835b5c48a41f481 7bd68983ba11cd41 db9b405855114305 b766a9cd6313b8a5 082e7558ba215d05 9132803e59dd1c25 7285ed56d68c1da5 a9396970b902c325 "
echo "lens and rotozoomer: ok"
