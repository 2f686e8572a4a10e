#!/usr/bin/env bash
# switch_off_capture.sh -- its row through zentrovia-capture, in the music after mirror_planes: it
# runs 121 frames, then the hold until 42/0; golden hashes of the presented picture (flash, squeeze,
# line, dot pulsing in the palette). Set GOLDEN_PRINT=1 to print the hashes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture mirror_planes 4700

at_switch_off=$(first_row switch_off); at_landscape_scroller=$(first_row landscape_scroller)
echo "switch_off at frame $at_switch_off ($(position "$at_switch_off")), landscape_scroller at $at_landscape_scroller ($(position "$at_landscape_scroller"))"
[ "$(position "$at_landscape_scroller")" = "42/0" ] || fail "landscape_scroller starts at $(position "$at_landscape_scroller")"
check "switch_off" "$(hashes "$at_switch_off" 1 2 6 40 100 120)" "ea00dc90ef86b195 769c9571e135a525 e81e3b6019feaa65 f1b5b2544a6461d5 7190b1a02c2b7725 e3b347d4dc6f4325 "
echo "switch-off: ok"
