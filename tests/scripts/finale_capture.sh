#!/usr/bin/env bash
# finale_capture.sh -- rows 16-18 in one capture from row 16: the picture show ends on 26/56,
# the 21 credit screens last 21 x 362 ticks and hand over near 42/1, the end scroller follows;
# golden hashes of the presented picture at fixed distances from each row's first frame. Set
# GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cap" --start-row 16 --frames 9400 --timeline "$tmp/t.tsv" >/dev/null

# Columns: 1 frame, 3 part_row, 7 order, 8 row, 13 image_hash (the presented picture).
pos_at() { awk -F'\t' -v f="$1" '$1 == f { print $7 * 64 + $8 }' "$tmp/t.tsv"; }
r16=$(first_row 16); r17=$(first_row 17); r18=$(first_row 18)
p17=$(pos_at "$r17"); p18=$(pos_at "$r18")
echo "row 16 at $r16, row 17 at $r17 ($((p17 / 64))/$((p17 % 64))), row 18 at $r18 ($((p18 / 64))/$((p18 % 64)))"
(( p17 >= 26 * 64 + 55 && p17 <= 26 * 64 + 57 )) || fail "the picture show does not end on 26/56"
(( r18 - r17 >= 7602 - 3 && r18 - r17 <= 7602 + 3 )) || fail "the credits do not last 21 x 362 ticks"
(( p18 >= 42 * 64 + 0 && p18 <= 42 * 64 + 3 )) || fail "the end scroller does not start near 42/1"

# Pixel hashes at the given frame distances from frame $1.
hashes() {
  local start=$1
  shift
  awk -F'\t' -v s="$start" -v offs="$*" 'NR > 1 { line[$1 - s] = $13 }
    END { n = split(offs, o, " "); for (i = 1; i <= n; i++) printf "%s ", line[o[i]]; print "" }' \
    "$tmp/t.tsv"
}
# Picture show: the fade from white, the picture, the fade to black.
check "row 16" "$(hashes "$r16" 60 200 960)" \
  "dd85eda2ffcea2dd 624057d6f90cc76d 924d957fc2ca0d3d "
# Credits: screen 0 sliding in, held, sliding out; screen 3 (an empty first line); screen 20.
check "row 17" "$(hashes "$r17" 40 150 340 1200 7400)" \
  "5a9068c96cfc9e31 1eee3db5cede8f31 57e875a8e81830d1 2443cbe1f0376f3d bbe1b6d7dd1f6599 "
# End scroller: the band still dark, then text rising.
check "row 18" "$(hashes "$r18" 20 300 700)" \
  "c369805370caa325 401f3752b8c74765 314ad561379d2725 "
echo "finale: ok"
