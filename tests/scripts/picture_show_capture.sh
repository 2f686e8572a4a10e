#!/usr/bin/env bash
# picture_show_capture.sh -- its row through zentrovia-capture: the picture show ends on 26/56;
# golden hashes of the presented picture at fixed distances from its first frame (the fade from
# white, the picture, the fade to black). Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture picture_show 1100

at_picture_show=$(first_row picture_show); at_credit_screens=$(first_row credit_screens)
echo "picture_show at $at_picture_show, credit_screens at $at_credit_screens ($(position "$at_credit_screens"))"
p=$(position "$at_credit_screens")
[ "${p%/*}" = 26 ] && (( ${p#*/} >= 55 && ${p#*/} <= 57 )) || fail "the picture show does not end on 26/56"
check "picture_show" "$(hashes "$at_picture_show" 60 200 960)" \
  "dd85eda2ffcea2dd 624057d6f90cc76d 924d957fc2ca0d3d "
echo "picture show: ok"
