#!/usr/bin/env bash
# end_scroller_capture.sh -- row 18 through zentrovia-capture, after rows 16 and 17: the end
# scroller starts near 42/1; golden hashes of the presented picture at fixed distances from its
# first frame (the band still dark, then text rising). Set GOLDEN_PRINT=1 to print the hashes
# instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 16 9400

r18=$(first_row 18)
echo "row 18 at $r18 ($(position "$r18"))"
p=$(position "$r18")
[ "${p%/*}" = 42 ] && (( ${p#*/} <= 3 )) || fail "the end scroller does not start near 42/1"
check "row 18" "$(hashes "$r18" 20 300 700)" \
  "c369805370caa325 401f3752b8c74765 314ad561379d2725 "
echo "end scroller: ok"
