#!/usr/bin/env bash
# hidden_capture.sh -- the Hidden Part through zentrovia-capture: golden hashes of the presented
# picture over its first 1,300 frames (the fade, phase A, the replayed ring, phase B from 1,201) and
# at page 1 fully open. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture hidden 1700

start=$(first_row hidden)
[ -n "$start" ] || fail "hidden never ran"
check "hidden" "$(hashes "$start" 1 2 30 412 900 1000 1199 1230 1299 1600)" \
  "3d1a75f851706515 ed89e57fb81d52b5 1d0effac0346a6e5 9f859dde51acd41d b4b32a26463e6a51 c8fccb8516132e79 716d744ba0cced51 d6649d1d91981fa9 3f509ce9c4f0c5b1 2d6fa2f5068c9b79 "
echo "hidden part: ok"
