#!/usr/bin/env bash
# vector_a_capture.sh -- row 1 through zentrovia-capture: its first present comes at the cue
# (12/47), the shot is 522 frames long, and golden hashes of the presented index memory at fixed
# distances from that first present. A failing check prints the hashes it got.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 1 940

presented=$(awk -F'\t' 'NR > 1 && $3 == 1' "$tmp/t.tsv" | wc -l)
[ "$presented" -ge 522 ] || fail "row 1 shown for $presented frames"
check "row 1" "$(hashes 12 "$(first_row 1)" 0 1 100 300 521)" \
  "97443f0d84131664 cf4c620dbea7effb 087c1a00c9ffbf99 b38eeb2752890c3c 718c07535fa67178 "
echo "vector scene: ok"
