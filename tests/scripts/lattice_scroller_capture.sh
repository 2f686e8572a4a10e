#!/usr/bin/env bash
# lattice_scroller_capture.sh -- row 12 through zentrovia-capture with song 1, after row 11:
# where it ends in the music, and golden hashes of the presented pictures (palette included) at
# fixed distances from its start. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 11 3700

r12=$(first_row 12); r13=$(first_row 13)
[ -n "$r12" ] && [ -n "$r13" ] || fail "rows 12 and 13 not both reached"
echo "row 12 from $r12 ($(position "$r12")), row 13 from $r13 ($(position "$r13"))"
# The row ends 65 frames after sync -11 (91/53): at 93/5, order 92 being skipped.
end=$(position "$r13")
[ "${end%/*}" = 93 ] && (( ${end#*/} >= 4 && ${end#*/} <= 6 )) || fail "row 12 ended at $end"

# Fading in, the picture standing, the scroll, the fade out.
check "row 12" "$(hashes "$r12" 60 200 500 800 1000 1040)" \
  "d7184aa81449f0c1 eb6e2d22027243d1 eddd36e8c784d609 f4c7413402b506ed 82a0df5bb2c4d7e9 71dda671e9302145 "
echo "lattice scroller: ok"
