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
  "4d9d26cf1d504669 4d9d26cf1d504669 86fba995d2001cb1 6fd14b695e3f6abd ac5effbf62fe1080 "
echo "vector city: ok"
