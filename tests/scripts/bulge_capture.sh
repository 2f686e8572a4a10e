#!/usr/bin/env bash
# bulge_capture.sh -- row 14 through zentrovia-capture, in the music after row 13: the bulge
# slides for 83 frames, bulges for 700 and hands over to row 15. Golden hashes of the presented
# picture at fixed distances from its first picture; GOLDEN_PRINT=1 prints them instead.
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

check "row 14" "$(hashes "$r14" 0 40 82 84 120 200 300 450 783)" \
  "1f8f4d77aace3eb1 9e610023e79ca26d bccc7e70ef3f5121 3f4b260cd120fe09 295421bc3c0bf529 f56572376968637d c7e341a1d155bb25 b15aeae1b45f3e75 bccc7e70ef3f5121 "
echo "bulge: ok"
