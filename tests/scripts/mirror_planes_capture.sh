#!/usr/bin/env bash
# mirror_planes_capture.sh -- its row through zentrovia-capture: it ends by its hold's 420-frame
# limit near 37/50, and golden hashes of the presented picture at fixed points of every phase. Set
# GOLDEN_PRINT=1 to print the hashes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture mirror_planes 4100

at_switch_off=$(first_row switch_off)
echo "switch_off at frame $at_switch_off ($(position "$at_switch_off"))"
p=$(position "$at_switch_off"); (( ${p%/*} == 37 && ${p#*/} >= 48 && ${p#*/} <= 52 )) || fail "switch_off starts at $p"

# Running light and white-out (palette only), moire lens, flash, curtain, the three grating
# phases and the slide-out, the slide-in, the shake, the hold.
check "mirror_planes light" "$(hashes 0 60 100 140 200)" "877db34079dcbb45 34abca4ae53d1f85 a62cad2005aea9a5 a9396970b902c325 "
check "mirror_planes lens" "$(hashes 0 300 600 1100 1240)" "801c444befb0faed 7cee5025a09b8929 b44a5ea01a931225 4f9863b1658432e9 "
check "mirror_planes flash" "$(hashes 0 1248 1250)" "c1808944cf68ee71 1cad24c5bb2ba179 "
check "mirror_planes curtain" "$(hashes 0 1300 1340 1400)" "2294a6395aab9e25 4ccd78d688168625 2cc73c64e28cbc25 "
check "mirror_planes gratings" "$(hashes 0 1500 2200 3000 3370)" "57ce668f3713d925 e09b5177102d9ae9 633806bca78982a5 f645e06892d8f521 "
check "mirror_planes picture" "$(hashes 0 3590 3615 3620 3900)" "f4abd2f3cd2020f1 a61bd7f599a57661 cb4e6086ccc4bac1 d043070df3430fb5 "
echo "mirror planes: ok"
