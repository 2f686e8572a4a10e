#!/usr/bin/env bash
# dots_lattice_capture.sh -- rows 11 and 12 through zentrovia-capture with song 1: where each
# part lands in the music, and golden hashes of the presented pictures (palette included) at
# fixed distances from each part's start. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cap" --start-row 11 --frames 3700 --timeline "$tmp/t.tsv" >/dev/null

# Columns: 1 frame, 3 part_row (of the picture shown), 7 order, 8 row, 12 pixels_hash,
# 13 image_hash.
first_frame() { awk -F'\t' -v r="$1" 'NR > 1 && $3 == r { print $1; exit }' "$tmp/t.tsv"; }
position() { awk -F'\t' -v f="$1" '$1 == f { print $7 "/" $8 }' "$tmp/t.tsv"; }
r11=$(first_frame 11); r12=$(first_frame 12); r13=$(first_frame 13)
[ -n "$r11" ] && [ -n "$r12" ] && [ -n "$r13" ] || { echo "rows 11-13 not all reached"; exit 1; }
echo "row 11 from $r11 ($(position "$r11")), row 12 from $r12 ($(position "$r12")), row 13 from $r13 ($(position "$r13"))"

# Row 11 moves its dots every frame: its last new picture is its last step. Fade-in 130 ticks,
# then a step a frame until the cue before order 88 (sync -3 at 86/61) or step 2,450; started
# at 77/0 the cue comes first, in the black after step 2,432.
last11=$(awk -F'\t' 'NR > 1 && $3 == 11 && $12 != prev { last = $1 } { prev = $12 } END { print last }' "$tmp/t.tsv")
echo "row 11's last step at $last11 ($(position "$last11"))"
(( last11 - r11 >= 130 + 2432 && last11 - r11 < 130 + 2450 )) || fail "row 11 ran $((last11 - r11)) frames"
[ "$(position "$last11")" = "86/61" ] || fail "row 11 ended at $(position "$last11"), not on its cue"
# Row 12 ends 65 frames after sync -11 (91/53): at 93/5, order 92 being skipped.
end=$(position "$r13")
[ "${end%/*}" = 93 ] && (( ${end#*/} >= 4 && ${end#*/} <= 6 )) || fail "row 12 ended at $end"

# hashes START OFFSETS...: image hashes at START + each offset.
hashes() {
  local start=$1
  shift
  awk -F'\t' -v s="$start" -v offs="$*" 'NR > 1 { h[$1 - s] = $13 }
    END { n = split(offs, o, " "); for (i = 1; i <= n; i++) printf "%s ", h[o[i]]; print "" }' \
    "$tmp/t.tsv"
}
# Row 11: fading in, the fountain, ring, circle, random swarm, the flash, black.
check "row 11" "$(hashes "$r11" 120 200 700 1200 2000 2510 2560)" \
  "9c2dc7c7cbeda325 bac4a1ffff164135 63cae6e829e14781 c1edbab1055d52f9 d4ae7335d15ef821 a9396970b902c325 da4f2001d92be325 "
# Row 12: fading in, the picture standing, the scroll, the fade out.
check "row 12" "$(hashes "$r12" 60 200 500 800 1000 1040)" \
  "d7184aa81449f0c1 eb6e2d22027243d1 eddd36e8c784d609 f4c7413402b506ed 82a0df5bb2c4d7e9 71dda671e9302145 "
echo "dots and lattice: ok"
