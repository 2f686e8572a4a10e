#!/usr/bin/env bash
# logo_capture.sh -- the logo through zentrovia-capture from its own row: 32 unpresented frames,
# then the fade from white over 129 frames, then the logo held; golden hashes of the presented
# picture at fixed distances from its first frame. Set GOLDEN_PRINT=1 to print the hashes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture logo 400

at_logo=$(first_row logo)
[ -n "$at_logo" ] || fail "the logo never showed"
check "logo" "$(hashes "$at_logo" 0 30 64 100 128 300)" "78d3965a193ae325 e97601619fb03521 42379673beb9c9d9 bf125fb77da77a01 af58a9a9ae23fd45 af58a9a9ae23fd45 "
echo "logo: ok"
