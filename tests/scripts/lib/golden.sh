# golden.sh -- sourced by the capture scripts (after build=$1): one capture's timeline, lookups in
# it, the failure line and the golden comparison.
# Rows are named as in the parts table (zentrovia-capture --list-rows); the timeline carries
# their numbers, which only row looks up.
#   capture NAME FRAMES       zentrovia-capture from the row called NAME for FRAMES frames; the
#                             timeline goes to "$tmp/t.tsv", removed on exit
#   row NAME                  the row's number (empty for a name the table lacks)
#   first_row NAME            the first frame showing row NAME (column 3, part_row)
#   first_run NAME            the first frame on which row NAME's part runs (column 14, seq_row)
#   last_change NAME          the last frame showing row NAME whose index pixels changed
#   at FRAME COLUMN           one column of the timeline at FRAME
#   position FRAME            "order/row" of the music at FRAME
#   hashes START OFFSETS...   the image hashes (what is on screen, palette included) at START +
#                             each offset, each followed by a space
#   check NAME GOT WANT       fails unless GOT is WANT; with GOLDEN_PRINT=1 prints GOT instead
# Timeline columns: 1 frame, 2 ms, 3 part_row, 4 mode_w, 5 mode_h, 6 display_start, 7 order,
# 8 row, 9 ticks, 10 sync, 11 mark, 12 pixels_hash, 13 image_hash, 14 seq_row.
fail() { echo "FAIL: $*"; exit 1; }
check() {
  local name=$1 got=$2 want=$3
  if [ "${GOLDEN_PRINT:-}" = 1 ]; then echo "$name: $got"; return; fi
  [ "$got" = "$want" ] || fail "$name: got '$got', want '$want'"
}
capture() {
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  "$build/zentrovia-capture" --start-row "$1" --frames "$2" --timeline "$tmp/t.tsv" >/dev/null
}
row() {
  "$build/zentrovia-capture" --list-rows | awk -v n="$1" 'NR > 1 && $2 == n { print $1; exit }'
}
first_row() { awk -F'\t' -v r="$(row "$1")" 'NR > 1 && $3 == r { print $1; exit }' "$tmp/t.tsv"; }
first_run() { awk -F'\t' -v r="$(row "$1")" 'NR > 1 && $14 == r { print $1; exit }' "$tmp/t.tsv"; }
last_change() {
  awk -F'\t' -v r="$(row "$1")" 'NR > 1 && $3 == r && $12 != prev { last = $1 } { prev = $12 }
    END { print last }' "$tmp/t.tsv"
}
at() { awk -F'\t' -v f="$1" -v c="$2" '$1 == f { print $c }' "$tmp/t.tsv"; }
position() { awk -F'\t' -v f="$1" '$1 == f { print $7 "/" $8 }' "$tmp/t.tsv"; }
hashes() {
  local start=$1
  shift
  awk -F'\t' -v s="$start" -v offs="$*" 'NR > 1 { h[$1 - s] = $13 }
    END { n = split(offs, o, " "); for (i = 1; i <= n; i++) printf "%s ", h[o[i]]; print "" }' \
    "$tmp/t.tsv"
}
