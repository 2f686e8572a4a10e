#!/usr/bin/env bash
# mirror_planes_capture.sh -- rows 6, 7 and 8 in one capture from row 6: where each row lands in
# the music, and golden hashes of the pictures at fixed points of every phase (index memory, or
# the presented image where the palette alone moves). Set GOLDEN_PRINT=1 to print the hashes.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cap" --start-row 6 --frames 5800 --timeline "$tmp/t.tsv" >/dev/null

# Columns: 1 frame, 3 part_row, 7 order, 8 row, 12 pixels_hash, 13 image_hash.
at() { awk -F'\t' -v f="$1" '$1 == f { print $7 "/" $8 }' "$tmp/t.tsv"; }
r7=$(first_row 7); r8=$(first_row 8); r9=$(first_row 9)
echo "row 7 at frame $r7 ($(at "$r7")), row 8 at $r8 ($(at "$r8")), row 9 at $r9 ($(at "$r9"))"
# Row 6 ends by its hold's 420-frame limit near 37/50; row 7 runs 121 frames, then the hold until
# 42/0; row 8 fades out from 45/53 and ends 65 frames later, near 47/5.
p=$(at "$r7"); (( ${p%/*} == 37 && ${p#*/} >= 48 && ${p#*/} <= 52 )) || fail "row 7 starts at $p"
[ "$(at "$r8")" = "42/0" ] || fail "row 8 starts at $(at "$r8")"
p=$(at "$r9"); (( ${p%/*} == 47 && ${p#*/} <= 8 )) || fail "row 9 starts at $p"

# hashes COLUMN BASE OFFSETS...: the hash column at BASE + each offset.
hashes() {
  local col=$1 base=$2
  shift 2
  awk -F'\t' -v c="$col" -v b="$base" -v offs="$*" 'NR > 1 { h[$1] = $c }
    END { n = split(offs, o, " "); for (i = 1; i <= n; i++) printf "%s ", h[b + o[i]]; print "" }' "$tmp/t.tsv"
}
# Row 6: running light and white-out (palette only), moire lens, flash, curtain, the three
# grating phases and the slide-out, the slide-in, the shake, the hold.
check "row 6 light" "$(hashes 13 0 60 100 140 200)" "877db34079dcbb45 34abca4ae53d1f85 a62cad2005aea9a5 a9396970b902c325 "
check "row 6 lens" "$(hashes 12 0 300 600 1100 1240)" "e89406a9683b0578 0abc06342868a54c c6644ec92e48704c cfc593c272699950 "
check "row 6 flash" "$(hashes 13 0 1248 1250)" "c1808944cf68ee71 1cad24c5bb2ba179 "
check "row 6 curtain" "$(hashes 12 0 1300 1340 1400)" "366eae759d0957d5 7149e92f8ea3f255 c4353bd6ca45bfb5 "
check "row 6 gratings" "$(hashes 12 0 1500 2200 3000 3370)" "be10062b8a52988e e40f54e406e5dac2 0394af50b3feabb9 4a19777181bf7390 "
check "row 6 picture" "$(hashes 13 0 3590 3615 3620 3900)" "f4abd2f3cd2020f1 a61bd7f599a57661 cb4e6086ccc4bac1 d043070df3430fb5 "
# Row 7: flash, squeeze, line, dot (pulsing in the palette).
check "row 7" "$(hashes 13 "$r7" 1 2 6 40 100 120)" "ea00dc90ef86b195 769c9571e135a525 e81e3b6019feaa65 f1b5b2544a6461d5 7190b1a02c2b7725 e3b347d4dc6f4325 "
# Row 8: landscape fade-in, the band, the scroll, the fade to black.
check "row 8" "$(hashes 13 "$r8" 30 200 600 1000)" "2ae0e6a6abb34511 facfcf62843a0a91 061ac1f21d5841d1 6411b6ac69f1d25d "
echo "rows 6-8 capture: ok"
