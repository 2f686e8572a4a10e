#!/usr/bin/env bash
# lens_rotozoom_capture.sh -- its row through zentrovia-capture with the real song: it ends by its
# 2,000-frame limit near 60/14, and the pictures at fixed distances from its start (golden hashes of
# the 640 x 400 colour image, so the palettes count). GOLDEN_PRINT=1 prints the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture lens_rotozoom 3400

# The row's last drawn frame: the rotozoomer draws every frame until its limit, then the plasma
# waits for its cue without presenting, so the row's index memory last changes at its end.
end_lens_rotozoom=$(last_change lens_rotozoom)
p=$(position "$end_lens_rotozoom")
echo "lens_rotozoom ends at $p (frame $end_lens_rotozoom)"
(( ${p%/*} == 60 && ${p#*/} >= 13 && ${p#*/} <= 15 )) || fail "lens_rotozoom does not end near 60/14"

# Reveal running and standing, the lens fading in and crossing, the rotozoomer in from white,
# at its near stop and spinning, fading out, and the white it leaves.
check "lens_rotozoom" "$(hashes "$(first_row lens_rotozoom)" 20 200 470 600 900 1170 1300 2000 2900 3120 3200)" \
  "3cbfcf16040df11d 6df31afb08926589 5dcf8801ec18ecb1 5835b5c48a41f481 7bd68983ba11cd41 db9b405855114305 b766a9cd6313b8a5 082e7558ba215d05 9132803e59dd1c25 7285ed56d68c1da5 a9396970b902c325 "
echo "lens and rotozoomer: ok"
