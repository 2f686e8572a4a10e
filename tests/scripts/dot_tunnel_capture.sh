#!/usr/bin/env bash
# dot_tunnel_capture.sh -- row 5 through zentrovia-capture, in the music after row 4: it lasts
# exactly 1,060 frames, and golden hashes of the presented picture at fixed distances into
# the row (the tunnel filling, in flight and running empty). Set GOLDEN_PRINT=1 to print the
# hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 4 4400

# By the row whose part runs (column 14): row 6 begins exactly 1,060 frames after row 5.
start5=$(awk -F'\t' 'NR > 1 && $14 == 5 { print $1; exit }' "$tmp/t.tsv")
start6=$(awk -F'\t' 'NR > 1 && $14 == 6 { print $1; exit }' "$tmp/t.tsv")
[ $((start6 - start5)) = 1060 ] || fail "row 5 lasted $((start6 - start5)) frames"

check "row 5" "$(hashes "$(first_row 5)" 0 30 200 600 1000 1059)" \
  "c369805370caa325 26c7422a27d04c21 f970daa58852f11d e740b833ee160b01 c90720b27786a1b9 c369805370caa325 "
echo "dot tunnel: ok"
