#!/usr/bin/env bash
# polyhedra_capture.sh -- row 4 through zentrovia-capture: it ends at 13/49 in song 1, and golden
# hashes of the presented index memory at fixed distances into the row (the wipe, the drop, the
# bounces, the red scene, the fade). Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 4 3400

# The landing, by the row whose part runs (column 14): row 5 begins on 13/49 (+-2 rows).
start5=$(awk -F'\t' 'NR > 1 && $14 == 5 { print $1; exit }' "$tmp/t.tsv")
p=$(position "$start5")
[ "${p%/*}" = 13 ] && [ "${p#*/}" -ge 47 ] && [ "${p#*/}" -le 51 ] || fail "row 4 ended at $p, not near 13/49"

check "row 4" "$(hashes 12 "$(first_row 4)" 0 720 760 900 1200 1450 2000 2700 3150 3290)" \
  "b7b725b914373325 608d79958260f0a5 cb7c7603ba3dd16b ad7685109acaf728 664339c837188a84 5a162f8488a74e14 9d23ee8205f7ded1 f507508330d37427 b7b2485af01c1bf9 1369a9c6c12c7d8d "
echo "polyhedra: ok"
