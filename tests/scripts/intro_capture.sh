#!/usr/bin/env bash
# intro_capture.sh -- the intro in a capture from the start with the real songs: the first title
# page appears on position mark 1, and the intro ends a fixed scroll after mark 4; golden hashes of
# the presented picture at fixed frames. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture intro 6400

first_mark() { awk -F'\t' -v m="$1" 'NR > 1 && $11 >= m { print $1; exit }' "$tmp/t.tsv"; }
first_lit=$(awk -F'\t' 'NR == 2 { black = $13 } NR > 2 && $13 != black { print $1; exit }' "$tmp/t.tsv")
m1=$(first_mark 1); m4=$(first_mark 4); at_vector_a=$(first_row vector_a)
echo "mark 1 at $m1, title at $first_lit; mark 4 at $m4, vector_a at $at_vector_a"

(( first_lit - m1 >= 1 && first_lit - m1 <= 5 )) || fail "title page 1 is not on mark 1"
# 135 frames of fade-in (the first on mark 4's own frame), 304 scroll pixels at 9 frames, the
# last step, the 64-frame crossfade: 2,944 frames from mark 4's frame on. vector_a first waits for
# its cue (order > 10, row > 46) without presenting, so the intro's end shows as the end of its
# last crossfade: the picture's last change lies in those 64 frames.
last=$(awk -F'\t' -v at_vector_a="$at_vector_a" 'NR > 2 && $1 < at_vector_a && $13 != prev { last = $1 } { prev = $13 } END { print last }' "$tmp/t.tsv")
(( last - m4 >= 2943 - 64 && last - m4 <= 2946 )) || fail "the intro does not end a fixed scroll after mark 4"
cue=$(position "$at_vector_a")
[ "${cue%/*}" -gt 10 ] && [ "${cue#*/}" -gt 46 ] || fail "vector_a presents before its cue ($cue)"
# Title pages 1-3, the landscape fading in and scrolling, the credits stamped, the closing fade.
check "intro" "$(hashes 0 1100 1300 1700 2100 2700 3200 4000 5000 6000)" "cb9410f00eb5e105 5396b54c4444f3c5 64afbec8f3d4e965 ca684356415e3185 724839fb1ed18605 1d404d757e501add 55932b5ce336bf5d d5f12d28057afec5 dad4b65edb4abde1 "
echo "intro: ok"
