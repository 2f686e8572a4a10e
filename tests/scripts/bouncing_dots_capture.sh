#!/usr/bin/env bash
# bouncing_dots_capture.sh -- its row through zentrovia-capture with song 1: where it lands in the
# music, and golden hashes of the presented pictures (palette included) at fixed distances from its
# start. Set GOLDEN_PRINT=1 to print the hashes instead.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/golden.sh"
capture bouncing_dots 2600

at_bouncing_dots=$(first_row bouncing_dots); at_lattice_scroller=$(first_row lattice_scroller)
[ -n "$at_bouncing_dots" ] && [ -n "$at_lattice_scroller" ] || fail "bouncing_dots and lattice_scroller not both reached"
# The dots move every frame: the row's last new picture is its last step. Fade-in 130 ticks,
# then a step a frame until the cue before order 88 (sync -3 at 86/61) or step 2,450; started
# at 77/0 the cue comes first, in the black after step 2,432.
last_bouncing_dots=$(last_change bouncing_dots)
echo "bouncing_dots from $at_bouncing_dots ($(position "$at_bouncing_dots")), its last step at $last_bouncing_dots ($(position "$last_bouncing_dots"))"
(( last_bouncing_dots - at_bouncing_dots >= 130 + 2432 && last_bouncing_dots - at_bouncing_dots < 130 + 2450 )) || fail "bouncing_dots ran $((last_bouncing_dots - at_bouncing_dots)) frames"
[ "$(position "$last_bouncing_dots")" = "86/61" ] || fail "bouncing_dots ended at $(position "$last_bouncing_dots"), not on its cue"

# Fading in, the fountain, ring, circle, random swarm, the flash, black.
check "bouncing_dots" "$(hashes "$at_bouncing_dots" 120 200 700 1200 2000 2510 2560)" \
  "9c2dc7c7cbeda325 bac4a1ffff164135 63cae6e829e14781 c1edbab1055d52f9 d4ae7335d15ef821 a9396970b902c325 da4f2001d92be325 "
echo "bouncing dots: ok"
