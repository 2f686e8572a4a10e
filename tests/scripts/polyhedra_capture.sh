#!/usr/bin/env bash
# polyhedra_capture.sh -- its row through zentrovia-capture: it ends at 13/49 in song 1, and golden
# hashes of the presented picture at fixed distances into the row (the wipe, the drop, the bounces,
# the red scene, the fade). Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture polyhedra 3400

# The landing, by the row whose part runs: the dot tunnel begins on 13/49 (+-2 rows).
start_dot_tunnel=$(first_run dot_tunnel)
p=$(position "$start_dot_tunnel")
[ "${p%/*}" = 13 ] && [ "${p#*/}" -ge 47 ] && [ "${p#*/}" -le 51 ] || fail "polyhedra ended at $p, not near 13/49"

check "polyhedra" "$(hashes "$(first_row polyhedra)" 0 720 760 900 1200 1450 2000 2700 3150 3290)" \
  "c369805370caa325 eff1b7e3687bfb25 841758b13e973509 471b8e753037e73d a48a5ede5432c3dd 4b240c90c35136a1 6d52c537885e5ce1 f343f4b5f8cdfbdd 8eff04954583dd21 c369805370caa325 "
echo "polyhedra: ok"
