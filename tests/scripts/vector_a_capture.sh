#!/usr/bin/env bash
# vector_a_capture.sh -- its row through zentrovia-capture: its first present comes at the cue
# (12/47), the shot is 522 frames long, and golden hashes of the presented picture at fixed
# distances from that first present. A failing check prints the hashes it got.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture vector_a 940

presented=$(awk -F'\t' -v r="$(row vector_a)" 'NR > 1 && $3 == r' "$tmp/t.tsv" | wc -l)
[ "$presented" -ge 522 ] || fail "vector_a shown for $presented frames"
check "vector_a" "$(hashes "$(first_row vector_a)" 0 1 100 300 521)" \
  "30633d342c591a2d 3c44da23a91433e1 d667c9fb6b2fa675 a521d3cfadf499fd 62dd435f8b2e3b19 "
echo "vector scene: ok"
