#!/usr/bin/env bash
# terrain_capture.sh -- row 13 through zentrovia-capture from row 13 (song 1 from order 94): the
# flight presents nothing until the sync value turns non-negative (98/0) and ends on sync -7
# after song 1's wrap (2/57), black. Golden hashes of the presented picture at fixed
# distances from its first picture; GOLDEN_PRINT=1 prints them instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 13 1800

r13=$(first_row 13); r14=$(first_row 14)
echo "row 13 at $r13 ($(position "$r13")), row 14 at $r14 ($(position "$r14"))"
[ "$(at "$r13" 7)" = 98 ] && (( $(at "$r13" 8) <= 1 )) || fail "the flight does not start at 98/0"
last13=$((r14 - 1))
while [ "$(at "$last13" 12)" = "$(at $((last13 - 1)) 12)" ]; do last13=$((last13 - 1)); done
[ "$(at "$last13" 7)" = 2 ] && (( $(at "$last13" 8) >= 55 && $(at "$last13" 8) <= 57 )) ||
  fail "the flight does not end at 2/57 (last picture at $(position "$last13"))"
# Faded out: its last picture is the same black as the screen before it began.
[ "$(at "$last13" 13)" = "$(at 0 13)" ] || fail "the flight does not end in black"

check "row 13" "$(hashes "$r13" 0 100 300 500 700 900)" \
  "c369805370caa325 aaadb1c83ea2c979 3559b4700058dd39 9fc8078c86bebaa1 ac9ebe1d901a8c01 05d672ad906d49c1 "
echo "terrain: ok"
