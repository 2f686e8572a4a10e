#!/usr/bin/env bash
# lattice_scroller_capture.sh -- its row through zentrovia-capture with song 1, after bouncing_dots:
# where it ends in the music, and golden hashes of the presented pictures (palette included) at
# fixed distances from its start. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture bouncing_dots 3700

at_lattice_scroller=$(first_row lattice_scroller); at_terrain=$(first_row terrain)
[ -n "$at_lattice_scroller" ] && [ -n "$at_terrain" ] || fail "lattice_scroller and terrain not both reached"
echo "lattice_scroller from $at_lattice_scroller ($(position "$at_lattice_scroller")), terrain from $at_terrain ($(position "$at_terrain"))"
# The row ends 65 frames after sync -11 (91/53): at 93/5, order 92 being skipped.
end=$(position "$at_terrain")
[ "${end%/*}" = 93 ] && (( ${end#*/} >= 4 && ${end#*/} <= 6 )) || fail "lattice_scroller ended at $end"

# Fading in, the picture standing, the scroll, the fade out.
check "lattice_scroller" "$(hashes "$at_lattice_scroller" 60 200 500 800 1000 1040)" \
  "d7184aa81449f0c1 eb6e2d22027243d1 eddd36e8c784d609 f4c7413402b506ed 82a0df5bb2c4d7e9 71dda671e9302145 "
echo "lattice scroller: ok"
