#!/usr/bin/env bash
# dot_tunnel_capture.sh -- row 5 through zentrovia-capture, in the music after row 4: it lasts
# exactly 1,060 frames, and golden hashes of the presented index memory at fixed distances into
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

check "row 5" "$(hashes 12 "$(first_row 5)" 0 30 200 600 1000 1059)" \
  "9118648dbff3d5a0 fd889cbd84018d00 5840868e937dc89d 86b8a95d4e1ce5a2 ad82304c2d52d55c dd14fcc6528cab25 "
echo "dot tunnel: ok"
