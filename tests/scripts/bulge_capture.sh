#!/usr/bin/env bash
# bulge_capture.sh -- row 14 through zentrovia-capture, in the music after row 13: the bulge
# slides for 83 frames, bulges for 700 and hands over to row 15. Golden hashes of the presented
# index memory at fixed distances from its first picture; GOLDEN_PRINT=1 prints them instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 13 2600

r14=$(first_row 14); r15=$(first_row 15)
echo "row 14 at $r14 ($(position "$r14")), row 15 at $r15"
# 83 slide frames, the display start reaching 0 on the last; one unpresented frame; 700 bulge
# frames.
[ "$(at $((r14 + 82)) 6)" = 0 ] && [ "$(at $((r14 + 81)) 6)" != 0 ] || fail "the slide is not 83 frames"
(( r15 - r14 == 83 + 1 + 700 )) || fail "row 14 runs $((r15 - r14)) frames, not 784"

check "row 14" "$(hashes 12 "$r14" 0 40 82 84 120 200 300 450 783)" \
  "4912b5b68c6b9b8c 9f853fd50ac5e31e 6dc645c959cfdd37 1442a390d5fd7bdc 3007af6735517250 9c90394dab451049 138a108c8cf5318c 0cc428b05a94d0a8 6dc645c959cfdd37 "
echo "bulge: ok"
