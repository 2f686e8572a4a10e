#!/usr/bin/env bash
# bulge_capture.sh -- its row through zentrovia-capture, in the music after terrain: the bulge
# slides for 83 frames, bulges for 700 and hands over to vector_city. Golden hashes of the presented
# picture at fixed distances from its first picture; GOLDEN_PRINT=1 prints them instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture terrain 2600

at_bulge=$(first_row bulge); at_vector_city=$(first_row vector_city)
echo "bulge at $at_bulge ($(position "$at_bulge")), vector_city at $at_vector_city"
# 83 slide frames, the display start reaching 0 on the last; one unpresented frame; 700 bulge
# frames.
[ "$(at $((at_bulge + 82)) 6)" = 0 ] && [ "$(at $((at_bulge + 81)) 6)" != 0 ] || fail "the slide is not 83 frames"
(( at_vector_city - at_bulge == 83 + 1 + 700 )) || fail "bulge runs $((at_vector_city - at_bulge)) frames, not 784"

check "bulge" "$(hashes "$at_bulge" 0 40 82 84 120 200 300 450 783)" \
  "1f8f4d77aace3eb1 9e610023e79ca26d bccc7e70ef3f5121 3f4b260cd120fe09 295421bc3c0bf529 f56572376968637d c7e341a1d155bb25 b15aeae1b45f3e75 bccc7e70ef3f5121 "
echo "bulge: ok"
