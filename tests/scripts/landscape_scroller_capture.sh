#!/usr/bin/env bash
# landscape_scroller_capture.sh -- its row through zentrovia-capture, in the music after the mirror
# planes and the switch-off: it fades out from 45/53 and ends 65 frames later, near 47/5; golden
# hashes of the presented picture (fade-in, the band, the scroll, the fade to black). Set
# GOLDEN_PRINT=1 to print the hashes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture mirror_planes 5800

at_landscape_scroller=$(first_row landscape_scroller); at_lens_rotozoom=$(first_row lens_rotozoom)
echo "landscape_scroller at frame $at_landscape_scroller ($(position "$at_landscape_scroller")), lens_rotozoom at $at_lens_rotozoom ($(position "$at_lens_rotozoom"))"
p=$(position "$at_lens_rotozoom"); (( ${p%/*} == 47 && ${p#*/} <= 8 )) || fail "lens_rotozoom starts at $p"
check "landscape_scroller" "$(hashes "$at_landscape_scroller" 30 200 600 1000)" "2ae0e6a6abb34511 facfcf62843a0a91 061ac1f21d5841d1 6411b6ac69f1d25d "
echo "landscape scroller: ok"
