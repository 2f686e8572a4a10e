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
  "0d1dcf975fd3131d 0d1dcf975fd3131d e98bb4b048adb268 0bc7dbb13630396d d50c4d2ddde8ba24 "
echo "vector city: ok"
