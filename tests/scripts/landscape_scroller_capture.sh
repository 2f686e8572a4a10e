#!/usr/bin/env bash
# landscape_scroller_capture.sh -- row 8 through zentrovia-capture, in the music after rows 6
# and 7: it fades out from 45/53 and ends 65 frames later, near 47/5; golden hashes of the
# presented picture (fade-in, the band, the scroll, the fade to black). Set GOLDEN_PRINT=1 to
# print the hashes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 6 5800

r8=$(first_row 8); r9=$(first_row 9)
echo "row 8 at frame $r8 ($(position "$r8")), row 9 at $r9 ($(position "$r9"))"
p=$(position "$r9"); (( ${p%/*} == 47 && ${p#*/} <= 8 )) || fail "row 9 starts at $p"
check "row 8" "$(hashes "$r8" 30 200 600 1000)" "2ae0e6a6abb34511 5a3fd3eebfba18f5 d7a7ca875fd57251 e8bbd836bbc61569 "
echo "landscape scroller: ok"
