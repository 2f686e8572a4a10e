#!/usr/bin/env bash
# credit_screens_capture.sh -- its row through zentrovia-capture, after the picture show: the 21
# credit screens last 21 x 362 ticks; golden hashes of the presented picture at fixed distances from
# the row's first frame (screen 0 sliding in, held, sliding out; screen 3, whose first line is
# empty; screens 4 and 11 held; screen 20). Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture picture_show 8700

at_credit_screens=$(first_row credit_screens); at_end_scroller=$(first_row end_scroller)
echo "credit_screens at $at_credit_screens, end_scroller at $at_end_scroller"
(( at_end_scroller - at_credit_screens >= 7602 - 3 && at_end_scroller - at_credit_screens <= 7602 + 3 )) || fail "the credits do not last 21 x 362 ticks"
want="159cddc63497e461 9980461be8fd2061 81556e2f36f39c31 2443cbe1f0376f3d 7755d860efa6b641 "
want+="c173532fc6960f4d 34951b50aa7bcfb9 "
check "credit_screens" "$(hashes "$at_credit_screens" 40 150 340 1200 1650 4180 7400)" "$want"
echo "credit screens: ok"
