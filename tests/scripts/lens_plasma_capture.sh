#!/usr/bin/env bash
# lens_plasma_capture.sh -- rows 9 and 10 through zentrovia-capture with the real song: where
# each part ends in the music (row 9 by its 2,000-frame limit near 60/14, row 10 on the cube's
# cue at 75/60), and the pictures at fixed distances from each part's start (golden hashes of
# the 640 x 400 colour image, so the palettes count). GOLDEN_PRINT=1 prints the hashes instead.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cap" --start-row 9 --frames 6720 --timeline "$tmp/t.tsv" >/dev/null

# Columns: 1 frame, 3 part_row, 7 order, 8 row, 12 pixels_hash, 13 image_hash.
# Row 9's last drawn frame: the rotozoomer draws every frame until its limit, then the plasma
# waits for its cue without presenting, so the row's index memory last changes at its end.
read -r e9 o9 w9 <<<"$(awk -F'\t' 'NR > 1 && $3 == 9 && $12 != prev { last = $1 " " $7 " " $8 }
  { prev = $12 } END { print last }' "$tmp/t.tsv")"
first_of_row() { awk -F'\t' -v r="$1" 'NR > 1 && $3 == r { print $1 " " $7 " " $8; exit }' "$tmp/t.tsv"; }
read -r r10 o10 w10 <<<"$(first_of_row 10)"
read -r r11 o11 w11 <<<"$(first_of_row 11)"
echo "row 9 ends at $o9/$w9 (frame $e9), row 10 presents from $o10/$w10 (frame $r10)," \
  "row 11 from ${o11:-?}/${w11:-?} (frame ${r11:-?})"
(( o9 == 60 && w9 >= 13 && w9 <= 15 )) || fail "row 9 does not end near 60/14"
(( o10 == 62 && w10 == 0 )) || fail "the plasma does not start on 62/0"
[ -n "${r11:-}" ] || fail "row 10 does not end"
(( (o11 == 75 && w11 >= 58) || (o11 == 76 && w11 <= 1) )) || fail "row 10 does not end near 75/60"

# hashes ANCHOR OFFSET...: image hashes at OFFSET frames from the anchor frame.
hashes() {
  local anchor=$1
  shift
  awk -F'\t' -v a="$anchor" -v offs="$*" 'NR > 1 { h[$1] = $13 }
    END { n = split(offs, o, " "); for (i = 1; i <= n; i++) printf "%s ", h[a + o[i]]; print "" }' "$tmp/t.tsv"
}
r9=$(first_of_row 9 | cut -d' ' -f1)
# Reveal running and standing, the lens fading in and crossing, the rotozoomer in from white,
# at its near stop and spinning, fading out, and the white it leaves.
check "row 9" "$(hashes "$r9" 20 200 470 600 900 1170 1300 2000 2900 3120 3200)" \
  "3cbfcf16040df11d 6df31afb08926589 5dcf8801ec18ecb1 5835b5c48a41f481 7bd68983ba11cd41 38c08b520b5343c5 6d3d1365a35bbca5 075eed1ef4a56a45 9132803e59dd1c25 7285ed56d68c1da5 a9396970b902c325 "
# Row 10 from 62/0: in from white, the first look, the first slide, the second look fading in,
# the second slide, the third look, the third slide, the cube rising, turning, near, at rest.
check "row 10" "$(hashes "$r10" 30 500 1000 1070 2040 2300 2580 2600 2700 3000 3200 3340)" \
  "71e9777428241dc5 0ab5006004148b65 d94d0d0ee9e36765 f50df3bb6270be95 bed312b4a2a3ec85 ac6f40b8463654d5 5b9e2a70bee42d65 fe484419904cb5d1 c4e496db9f90d755 09a677c2ceade549 70f6fdeef9ad84c5 7f596a2cbab3eb01 "
echo "lens and plasma: ok"
