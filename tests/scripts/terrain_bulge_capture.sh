#!/usr/bin/env bash
# terrain_bulge_capture.sh -- rows 13 and 14 through zentrovia-capture from row 13 (song 1 from
# order 94): the flight presents nothing until the sync value turns non-negative (98/0), ends on
# sync -7 after song 1's wrap (2/57), black; the bulge slides for 83 frames, bulges for 700 and
# hands over to row 15. Golden hashes of the presented index memory at fixed distances from
# each row's first picture; GOLDEN_PRINT=1 prints them instead.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cap" --start-row 13 --frames 2600 --timeline "$tmp/t.tsv" >/dev/null

# Columns: 1 frame, 3 part_row, 6 display_start, 7 order, 8 row, 10 sync, 12 pixels_hash,
# 13 image_hash.
at() { awk -F'\t' -v f="$1" -v c="$2" '$1 == f { print $c }' "$tmp/t.tsv"; }
r13=$(first_row 13); r14=$(first_row 14); r15=$(first_row 15)
echo "row 13 at $r13 ($(at "$r13" 7)/$(at "$r13" 8)), row 14 at $r14 ($(at "$r14" 7)/$(at "$r14" 8)), row 15 at $r15"

# The flight: its first picture follows the sync value's turn to 0 at 98/0, and it ends on -7.
[ "$(at "$r13" 7)" = 98 ] && (( $(at "$r13" 8) <= 1 )) || fail "the flight does not start at 98/0"
last13=$((r14 - 1))
while [ "$(at "$last13" 12)" = "$(at $((last13 - 1)) 12)" ]; do last13=$((last13 - 1)); done
[ "$(at "$last13" 7)" = 2 ] && (( $(at "$last13" 8) >= 55 && $(at "$last13" 8) <= 57 )) ||
  fail "the flight does not end at 2/57 (last picture at $(at "$last13" 7)/$(at "$last13" 8))"
# Faded out: its last picture is the same black as the screen before it began.
[ "$(at "$last13" 13)" = "$(at 0 13)" ] || fail "the flight does not end in black"
# The bulge: 83 slide frames, the display start reaching 0 on the last; one unpresented frame;
# 700 bulge frames.
[ "$(at $((r14 + 82)) 6)" = 0 ] && [ "$(at $((r14 + 81)) 6)" != 0 ] || fail "the slide is not 83 frames"
(( r15 - r14 == 83 + 1 + 700 )) || fail "row 14 runs $((r15 - r14)) frames, not 784"

hashes() {
  local from=$1
  shift
  local out=""
  for o in "$@"; do out+="$(at $((from + o)) 12) "; done
  echo "$out"
}
check "row 13" "$(hashes "$r13" 0 100 300 500 700 900)" \
  "acfbb0e836038ac6 68ad4ff5f1fc4a8b a54c5cb2e4cbb79d 39a1b99fdde961fa 549136bcb509c485 dd68ec5c8c8ebe5b "
check "row 14" "$(hashes "$r14" 0 40 82 84 120 200 300 450 783)" \
  "4912b5b68c6b9b8c 9f853fd50ac5e31e 6dc645c959cfdd37 1442a390d5fd7bdc 3007af6735517250 9c90394dab451049 138a108c8cf5318c 0cc428b05a94d0a8 6dc645c959cfdd37 "
echo "terrain and bulge capture: ok"
