#!/usr/bin/env bash
# end_scroller_capture.sh -- its row through zentrovia-capture, after the picture show and the
# credit screens: the end scroller starts near 42/1; golden hashes of the presented picture at fixed
# distances from its first frame (the band still dark, then text rising). Set GOLDEN_PRINT=1 to
# print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture picture_show 9400

at_end_scroller=$(first_row end_scroller)
echo "end_scroller at $at_end_scroller ($(position "$at_end_scroller"))"
p=$(position "$at_end_scroller")
[ "${p%/*}" = 42 ] && (( ${p#*/} <= 3 )) || fail "the end scroller does not start near 42/1"
check "end_scroller" "$(hashes "$at_end_scroller" 20 300 700)" \
  "c369805370caa325 401f3752b8c74765 314ad561379d2725 "
echo "end scroller: ok"
