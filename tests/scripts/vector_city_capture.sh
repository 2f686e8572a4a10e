#!/usr/bin/env bash
# vector_city_capture.sh -- row 15 through zentrovia-capture: golden hashes of the presented
# index memory at fixed distances from the flight's first picture (19/0). A failing check prints
# the hashes it got.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 15 2200

flight=$(awk -F'\t' 'NR > 1 && $7 >= 19 { print $1; exit }' "$tmp/t.tsv")
check "row 15" "$(hashes 12 "$flight" 0 1 2 400 1500)" \
  "c291c4070c8b430a c291c4070c8b430a f03f9d5212b5c5bc 5da793421e455435 f5cec8ac3d245a5e "
echo "vector city: ok"
