#!/usr/bin/env bash
# opening_capture.sh -- the opening in a capture of rows 0-3 with the real songs: the first title
# page appears on position mark 1, the intro ends a fixed scroll after mark 4, row 2 starts
# presenting on mark 10 and row 3 (the logo) 209 frames after it.
set -euo pipefail
source "$(dirname "$0")/lib/golden.sh"
build=$1
cap=$build/zentrovia-capture
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cap" --start-row 0 --frames 7400 --timeline "$tmp/t.tsv" >/dev/null

# Columns: 1 frame, 3 part_row, 11 mark, 13 image_hash.
first_mark() { awk -F'\t' -v m="$1" 'NR > 1 && $11 >= m { print $1; exit }' "$tmp/t.tsv"; }
first_lit=$(awk -F'\t' 'NR == 2 { black = $13 } NR > 2 && $13 != black { print $1; exit }' "$tmp/t.tsv")
m1=$(first_mark 1); m4=$(first_mark 4); m10=$(first_mark 10)
r1=$(first_row 1); r2=$(first_row 2); r3=$(first_row 3)
echo "mark 1 at $m1, title at $first_lit; mark 4 at $m4, row 1 at $r1; mark 10 at $m10, row 2 at $r2, row 3 at $r3"

(( first_lit - m1 >= 1 && first_lit - m1 <= 5 )) || fail "title page 1 is not on mark 1"
# 135 frames of fade-in (the first on mark 4's own frame), 304 scroll pixels at 9 frames, the
# last step, the 64-frame crossfade: 2,944 frames from mark 4's frame on. Row 1 first waits for
# its cue (order > 10, row > 46) without presenting, so the intro's end shows as the end of its
# last crossfade: the picture's last change lies in those 64 frames.
last=$(awk -F'\t' -v r1="$r1" 'NR > 2 && $1 < r1 && $13 != prev { last = $1 } { prev = $13 } END { print last }' "$tmp/t.tsv")
(( last - m4 >= 2943 - 64 && last - m4 <= 2946 )) || fail "the intro does not end a fixed scroll after mark 4"
cue=$(awk -F'\t' -v r1="$r1" '$1 == r1 { print $7 "/" $8 }' "$tmp/t.tsv")
[ "${cue%/*}" -gt 10 ] && [ "${cue#*/}" -gt 46 ] || fail "row 1 presents before its cue ($cue)"
(( r2 - m10 >= 0 && r2 - m10 <= 6 )) || fail "row 2 does not start on mark 10"
# Row 2: 45 steps of 4 frames; row 3: 32 frames unpresented, then its first fade frame.
(( r3 - r2 >= 208 && r3 - r2 <= 210 )) || fail "row 3 does not follow row 2's 45 steps"
echo ok
