#!/usr/bin/env bash
# hidden_capture.sh -- row 20 (the Hidden Part) through zentrovia-capture: golden hashes of the
# presented picture over its first 1,300 frames (the fade, phase A, the replayed ring, phase B
# from 1,201) and at page 1 fully open. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cap" --start-row 20 --frames 1700 --timeline "$tmp/t.tsv" >/dev/null

# Columns: 1 frame, 3 part_row, 13 image_hash (the presented picture).
start=$(awk -F'\t' 'NR > 1 && $3 == 20 { print $1; exit }' "$tmp/t.tsv")
[ -n "$start" ] || fail "row 20 never ran"
got=$(awk -F'\t' -v s="$start" -v offs="1 2 30 412 900 1000 1199 1230 1299 1600" \
  'NR > 1 { line[$1 - s] = $13 }
   END { n = split(offs, o, " "); for (i = 1; i <= n; i++) printf "%s ", line[o[i]]; print "" }' \
  "$tmp/t.tsv")
want="3d1a75f851706515 ed89e57fb81d52b5 1d0effac0346a6e5 9f859dde51acd41d b4b32a26463e6a51 c8fccb8516132e79 716d744ba0cced51 d6649d1d91981fa9 3f509ce9c4f0c5b1 2d6fa2f5068c9b79 "
if [ "${GOLDEN_PRINT:-}" = 1 ]; then echo "row 20: $got"; exit 0; fi
[ "$got" = "$want" ] || fail "row 20: got '$got', want '$want'"
echo "hidden part: ok"
