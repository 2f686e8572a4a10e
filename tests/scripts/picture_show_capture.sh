#!/usr/bin/env bash
# picture_show_capture.sh -- row 16 through zentrovia-capture: the picture show ends on 26/56;
# golden hashes of the presented picture at fixed distances from its first frame (the fade from
# white, the picture, the fade to black). Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 16 1100

r16=$(first_row 16); r17=$(first_row 17)
echo "row 16 at $r16, row 17 at $r17 ($(position "$r17"))"
p=$(position "$r17")
[ "${p%/*}" = 26 ] && (( ${p#*/} >= 55 && ${p#*/} <= 57 )) || fail "the picture show does not end on 26/56"
check "row 16" "$(hashes "$r16" 60 200 960)" \
  "dd85eda2ffcea2dd 624057d6f90cc76d 924d957fc2ca0d3d "
echo "picture show: ok"
