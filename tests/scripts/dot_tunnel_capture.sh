#!/usr/bin/env bash
# dot_tunnel_capture.sh -- its row through zentrovia-capture, in the music after polyhedra: it lasts
# exactly 1,060 frames, and golden hashes of the presented picture at fixed distances into the row
# (the tunnel filling, in flight and running empty). Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture polyhedra 4400

# By the row whose part runs: the mirror planes begin exactly 1,060 frames after the tunnel.
start_dot_tunnel=$(first_run dot_tunnel)
start_mirror_planes=$(first_run mirror_planes)
[ $((start_mirror_planes - start_dot_tunnel)) = 1060 ] || fail "dot_tunnel lasted $((start_mirror_planes - start_dot_tunnel)) frames"

check "dot_tunnel" "$(hashes "$(first_row dot_tunnel)" 0 30 200 600 1000 1059)" \
  "c369805370caa325 26c7422a27d04c21 f970daa58852f11d e740b833ee160b01 c90720b27786a1b9 c369805370caa325 "
echo "dot tunnel: ok"
