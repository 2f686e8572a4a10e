#!/usr/bin/env bash
# plasma_capture.sh -- its row through zentrovia-capture with the real song, after lens_rotozoom: it
# starts on 62/0 and ends on the cube's cue at 75/60, and the pictures at fixed distances from its
# start (golden hashes of the 640 x 400 colour image, so the palettes count). GOLDEN_PRINT=1 prints
# the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture lens_rotozoom 6720

at_plasma=$(first_row plasma); at_bouncing_dots=$(first_row bouncing_dots)
echo "plasma presents from $(position "$at_plasma") (frame $at_plasma), bouncing_dots from $(position "${at_bouncing_dots:-0}") (frame ${at_bouncing_dots:-?})"
[ "$(position "$at_plasma")" = "62/0" ] || fail "the plasma does not start on 62/0"
[ -n "${at_bouncing_dots:-}" ] || fail "plasma does not end"
p=$(position "$at_bouncing_dots"); order_bouncing_dots=${p%/*}; row_bouncing_dots=${p#*/}
(( (order_bouncing_dots == 75 && row_bouncing_dots >= 58) || (order_bouncing_dots == 76 && row_bouncing_dots <= 1) )) || fail "plasma does not end near 75/60"

# In from white, the first look, the first slide, the second look fading in, the second slide,
# the third look, the third slide, the cube rising, turning, near, at rest.
check "plasma" "$(hashes "$at_plasma" 30 500 1000 1070 2040 2300 2580 2600 2700 3000 3200 3340)" \
  "71e9777428241dc5 0ab5006004148b65 d94d0d0ee9e36765 f50df3bb6270be95 bed312b4a2a3ec85 ac6f40b8463654d5 5b9e2a70bee42d65 fe484419904cb5d1 c4e496db9f90d755 09a677c2ceade549 70f6fdeef9ad84c5 7f596a2cbab3eb01 "
echo "plasma: ok"
