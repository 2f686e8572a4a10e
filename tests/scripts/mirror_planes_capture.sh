#!/usr/bin/env bash
# mirror_planes_capture.sh -- row 6 through zentrovia-capture: it ends by its hold's 420-frame
# limit near 37/50, and golden hashes of the pictures at fixed points of every phase (index
# memory, or the presented image where the palette alone moves). Set GOLDEN_PRINT=1 to print the
# hashes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 6 4100

r7=$(first_row 7)
echo "row 7 at frame $r7 ($(position "$r7"))"
p=$(position "$r7"); (( ${p%/*} == 37 && ${p#*/} >= 48 && ${p#*/} <= 52 )) || fail "row 7 starts at $p"

# Running light and white-out (palette only), moire lens, flash, curtain, the three grating
# phases and the slide-out, the slide-in, the shake, the hold.
check "row 6 light" "$(hashes 13 0 60 100 140 200)" "877db34079dcbb45 34abca4ae53d1f85 a62cad2005aea9a5 a9396970b902c325 "
check "row 6 lens" "$(hashes 12 0 300 600 1100 1240)" "e89406a9683b0578 0abc06342868a54c c6644ec92e48704c cfc593c272699950 "
check "row 6 flash" "$(hashes 13 0 1248 1250)" "c1808944cf68ee71 1cad24c5bb2ba179 "
check "row 6 curtain" "$(hashes 12 0 1300 1340 1400)" "366eae759d0957d5 7149e92f8ea3f255 c4353bd6ca45bfb5 "
check "row 6 gratings" "$(hashes 12 0 1500 2200 3000 3370)" "be10062b8a52988e e40f54e406e5dac2 0394af50b3feabb9 4a19777181bf7390 "
check "row 6 picture" "$(hashes 13 0 3590 3615 3620 3900)" "f4abd2f3cd2020f1 a61bd7f599a57661 cb4e6086ccc4bac1 d043070df3430fb5 "
echo "mirror planes: ok"
