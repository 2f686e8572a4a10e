# golden.sh -- sourced by the capture scripts: their failure line, the golden comparison and
# the first frame of a row in the timeline "$tmp/t.tsv".
#   check NAME GOT WANT   fails unless GOT is WANT; with GOLDEN_PRINT=1 prints GOT instead
fail() { echo "FAIL: $*"; exit 1; }
check() {
  local name=$1 got=$2 want=$3
  if [ "${GOLDEN_PRINT:-}" = 1 ]; then echo "$name: $got"; return; fi
  [ "$got" = "$want" ] || fail "$name: got '$got', want '$want'"
}
# The first frame showing row $1 (column 3, part_row).
first_row() { awk -F'\t' -v r="$1" 'NR > 1 && $3 == r { print $1; exit }' "$tmp/t.tsv"; }
