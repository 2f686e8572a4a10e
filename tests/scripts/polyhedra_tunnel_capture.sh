#!/usr/bin/env bash
# polyhedra_tunnel_capture.sh -- rows 4 and 5 through zentrovia-capture: where they land in
# song 1 (row 4 ends at 13/49, row 5 lasts exactly 1,060 frames) and golden hashes of the
# presented index memory at fixed distances into each row (the wipe, the drop, the bounces,
# the red scene, the fade; the tunnel filling, in flight and running empty). Set
# GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# hashes TSV ROW OFFSETS...: pixel hashes at OFFSETS frames after the first frame of ROW.
hashes() {
  local tsv=$1 row=$2
  shift 2
  awk -F'\t' -v offs="$*" -v row="$row" 'NR > 1 && !start && $3 == row { start = $1 }
    start != "" && $3 == row { line[$1 - start] = $12 }
    END { n = split(offs, o, " "); for (i = 1; i <= n; i++) printf "%s ", line[o[i]]; print "" }' "$tsv"
}


"$cap" --start-row 4 --frames 4400 --timeline "$tmp/t.tsv" >/dev/null

# Landings (by the row whose part runs): row 5 begins on 13/49 (+-2 rows) and row 6 exactly
# 1,060 frames later.
read -r start5 order5 row5 < <(awk -F'\t' 'NR > 1 && $14 == 5 { print $1, $7, $8; exit }' "$tmp/t.tsv")
start6=$(awk -F'\t' 'NR > 1 && $14 == 6 { print $1; exit }' "$tmp/t.tsv")
[ "$order5" = 13 ] && [ "$row5" -ge 47 ] && [ "$row5" -le 51 ] ||
  { echo "row 4 ended at $order5/$row5, not near 13/49"; exit 1; }
[ $((start6 - start5)) = 1060 ] || { echo "row 5 lasted $((start6 - start5)) frames"; exit 1; }

check "row 4" "$(hashes "$tmp/t.tsv" 4 0 720 760 900 1200 1450 2000 2700 3150 3290)" \
  "b7b725b914373325 608d79958260f0a5 cb7c7603ba3dd16b ad7685109acaf728 664339c837188a84 5a162f8488a74e14 9d23ee8205f7ded1 f507508330d37427 b7b2485af01c1bf9 1369a9c6c12c7d8d "
check "row 5" "$(hashes "$tmp/t.tsv" 5 0 30 200 600 1000 1059)" \
  "9118648dbff3d5a0 fd889cbd84018d00 5840868e937dc89d 86b8a95d4e1ce5a2 ad82304c2d52d55c dd14fcc6528cab25 "
echo "polyhedra and tunnel capture: ok"
