#!/usr/bin/env bash
# bouncing_dots_capture.sh -- row 11 through zentrovia-capture with song 1: where it lands in the
# music, and golden hashes of the presented pictures (palette included) at fixed distances from
# its start. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture 11 2600

r11=$(first_row 11); r12=$(first_row 12)
[ -n "$r11" ] && [ -n "$r12" ] || fail "rows 11 and 12 not both reached"
# The dots move every frame: the row's last new picture is its last step. Fade-in 130 ticks,
# then a step a frame until the cue before order 88 (sync -3 at 86/61) or step 2,450; started
# at 77/0 the cue comes first, in the black after step 2,432.
last11=$(awk -F'\t' 'NR > 1 && $3 == 11 && $12 != prev { last = $1 } { prev = $12 } END { print last }' "$tmp/t.tsv")
echo "row 11 from $r11 ($(position "$r11")), its last step at $last11 ($(position "$last11"))"
(( last11 - r11 >= 130 + 2432 && last11 - r11 < 130 + 2450 )) || fail "row 11 ran $((last11 - r11)) frames"
[ "$(position "$last11")" = "86/61" ] || fail "row 11 ended at $(position "$last11"), not on its cue"

# Fading in, the fountain, ring, circle, random swarm, the flash, black.
check "row 11" "$(hashes "$r11" 120 200 700 1200 2000 2510 2560)" \
  "9c2dc7c7cbeda325 bac4a1ffff164135 63cae6e829e14781 c1edbab1055d52f9 d4ae7335d15ef821 a9396970b902c325 da4f2001d92be325 "
echo "bouncing dots: ok"
