#!/usr/bin/env bash
# vector_parts.sh -- rows 1 and 15 through zentrovia-capture: the pictures at fixed distances
# from each part's musical cue (golden hashes of the presented index memory), and the letterbox
# rows of the city flight. A failing check prints the hashes it got.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# hashes TSV ANCHOR_AWK OFFSETS...: pixel hashes at OFFSETS frames after the first timeline line
# matching ANCHOR_AWK.
hashes() {
  local tsv=$1 anchor=$2
  shift 2
  awk -F'\t' -v offs="$*" "NR > 1 && !start && ($anchor) { start = \$1 }
    start { line[\$1 - start] = \$12 }
    END { n = split(offs, o, \" \"); for (i = 1; i <= n; i++) printf \"%s \", line[o[i]]; print \"\" }" "$tsv"
}


# Row 1: its first present comes at the cue (12/47); the shot is 522 frames long.
"$cap" --start-row 1 --frames 940 --timeline "$tmp/row1.tsv" >/dev/null
presented=$(awk -F'\t' 'NR > 1 && $3 == 1' "$tmp/row1.tsv" | wc -l)
[ "$presented" -ge 522 ] || { echo "row 1 shown for $presented frames"; exit 1; }
check "row 1" "$(hashes "$tmp/row1.tsv" '$3 == 1' 0 1 100 300 521)" \
  "97443f0d84131664 cf4c620dbea7effb 087c1a00c9ffbf99 b38eeb2752890c3c 718c07535fa67178 "

# Row 15: the flight's first picture comes at 19/0.
"$cap" --start-row 15 --frames 2200 --timeline "$tmp/row15.tsv" >/dev/null
check "row 15" "$(hashes "$tmp/row15.tsv" '$7 >= 19' 0 1 2 400 1500)" \
  "0d1dcf975fd3131d 0d1dcf975fd3131d e98bb4b048adb268 0bc7dbb13630396d d50c4d2ddde8ba24 "
echo "vector parts: ok"
