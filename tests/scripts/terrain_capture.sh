#!/usr/bin/env bash
# terrain_capture.sh -- its row through zentrovia-capture from its own row (song 1 from order 94):
# the flight presents nothing until the sync value turns non-negative (98/0) and ends on sync -7
# after song 1's wrap (2/57), black. Golden hashes of the presented picture at fixed distances from
# its first picture; GOLDEN_PRINT=1 prints them instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture terrain 1800

at_terrain=$(first_row terrain); at_bulge=$(first_row bulge)
echo "terrain at $at_terrain ($(position "$at_terrain")), bulge at $at_bulge ($(position "$at_bulge"))"
[ "$(at "$at_terrain" 7)" = 98 ] && (( $(at "$at_terrain" 8) <= 1 )) || fail "the flight does not start at 98/0"
last_terrain=$((at_bulge - 1))
while [ "$(at "$last_terrain" 12)" = "$(at $((last_terrain - 1)) 12)" ]; do last_terrain=$((last_terrain - 1)); done
[ "$(at "$last_terrain" 7)" = 2 ] && (( $(at "$last_terrain" 8) >= 55 && $(at "$last_terrain" 8) <= 57 )) ||
  fail "the flight does not end at 2/57 (last picture at $(position "$last_terrain"))"
# Faded out: its last picture is the same black as the screen before it began.
[ "$(at "$last_terrain" 13)" = "$(at 0 13)" ] || fail "the flight does not end in black"

check "terrain" "$(hashes "$at_terrain" 0 100 300 500 700 900)" \
  "c369805370caa325 ee8df1c0bc3c3b29 1c00ec7122f92765 9c210524d0ce6b49 5b834230024082e9 70972abbf7995331 "
echo "terrain: ok"
