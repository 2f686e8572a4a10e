#!/usr/bin/env bash
# format.sh -- formats the tree's C++ sources (tracked *.cpp, *.h, *.inc outside data/) with
# clang-format 14 and the tree's .clang-format.
#   scripts/format.sh           rewrites every file that is not formatted
#   scripts/format.sh --check   changes nothing; lists the files that are not formatted and
#                               exits 1 if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
fmt=clang-format-14
command -v "$fmt" >/dev/null || { echo "format: $fmt is missing (scripts/setup.sh installs it)" >&2; exit 2; }

unformatted=0
while IFS= read -r -d '' f; do
  if ((check)); then
    if ! "$fmt" --style=file "$f" | cmp -s - "$f"; then
      echo "$f"
      unformatted=1
    fi
  else
    "$fmt" --style=file -i "$f"
  fi
done < <(git ls-files -z '*.cpp' '*.h' '*.inc' ':!:data/*')
exit $unformatted
