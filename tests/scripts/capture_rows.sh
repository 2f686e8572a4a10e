#!/usr/bin/env bash
# capture_rows.sh -- rows by name: --list-rows gives each row's number, name and key, and the
# man page lists the same rows; a row's name and its number start the same run, in --start-row
# and in --stop-after-row alike.
#   capture_rows.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/golden.sh"
cap=$build/zentrovia-capture
capture logo 40  # the timeline of the numbered run below, and $tmp
"$cap" --list-rows >"$tmp/rows"
# The rows the player's keys start at, and the two rows without a normal first frame.
for want in "3 logo 2 7208" "8 landscape_scroller 3" "15 vector_city 4" "18 end_scroller 5" \
  "20 hidden U -"; do
  grep -q "^ *${want// /  *} " "$tmp/rows" || fail "--list-rows has no row '$want'"
done
"$cap" --help | grep -qF "$(sed -n 2p "$tmp/rows")" || fail "--help does not list the rows"
# The man page's ROWS section is --list-rows as it stands (regenerate it when a row changes).
sed -n '/^\.SH ROWS/,/^\.SH /p' "$src/dist/zentrovia-capture.1" |
  sed -n '/^\.ft CR/,/^\.ft$/p' | sed '1d;$d' | sed 's/\\-/-/g' >"$tmp/man"
diff -u "$tmp/rows" "$tmp/man" >&2 || fail "the man page's rows differ from --list-rows"

# A name and its number are the same row.
"$cap" --start-row 3 --frames 40 --timeline "$tmp/numbered.tsv" >/dev/null
cmp -s "$tmp/t.tsv" "$tmp/numbered.tsv" || fail "--start-row logo is not row 3"
"$cap" --start-row credit_screens --stop-after-row end_scroller:0 --timeline "$tmp/named.tsv" \
  >/dev/null
"$cap" --start-row 17 --stop-after-row 18:0 --timeline "$tmp/numbered.tsv" >/dev/null
cmp -s "$tmp/named.tsv" "$tmp/numbered.tsv" || fail "--stop-after-row end_scroller:0 is not 18:0"
set +e
"$cap" --stop-after-row nowhere:5 2>"$tmp/err"
rc=$?
set -e
[ "$rc" = 2 ] && grep -q "row's name" "$tmp/err" || fail "an unknown row name is not refused"
echo "capture_rows: ok"
