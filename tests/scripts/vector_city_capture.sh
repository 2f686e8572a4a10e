#!/usr/bin/env bash
# vector_city_capture.sh -- its row through zentrovia-capture, after the bulge so that its white-out
# has a picture to fade: golden hashes of the presented picture at fixed distances from the row's
# first frame (the white-out, the band fading) and from the flight's first picture (19/0). A failing
# check prints the hashes it got.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture bulge 3000

check "vector_city fades" "$(hashes "$(first_row vector_city)" 0 20 40 66 80 95)" \
  "5dc7b872a7874a51 7b2b72e4804b1de1 449629b577cf7325 6f68745e5d885a65 38f8396d44f45f25 83672e92029cab25 "
flight=$(awk -F'\t' -v r="$(row vector_city)" 'NR > 1 && $3 == r && $7 >= 19 { print $1; exit }' "$tmp/t.tsv")
check "vector_city" "$(hashes "$flight" 0 1 2 400 1500)" \
  "00f26f3c4d39a781 00f26f3c4d39a781 4df81dd92456ced1 0579b98418b37a89 eef323ea6eede4c1 "
echo "vector city: ok"
