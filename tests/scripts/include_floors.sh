#!/usr/bin/env bash
# include_floors.sh -- no include runs up a floor (ARCHITECTURE.md). Every quoted include of a
# tracked C++ file names a room by its first folder; the room included must lie on a lower floor
# than the including one, or be the same room. On the top floor (the programs, their tests and
# benchmarks) rooms may include each other. A room without a floor fails too, so that a new
# room is given one here and in ARCHITECTURE.md.
#   include_floors.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
cd "$2"
git ls-files -- '*.cpp' '*.h' | xargs grep -H '^#include "' | awk -F: '
  BEGIN {
    # Room and floor, from the bottom up: the same list as ARCHITECTURE.md.
    n = split("data:0 present:0 platform:1 assets:1 music:2 host:3 fx:4 vector3d:5 parts:6 " \
              "app:7 tools:7 tests:7 bench:7", rooms, " ")
    for (i = 1; i <= n; i++) { split(rooms[i], r, ":"); floor[r[1]] = r[2] + 0 }
    top = 7
  }
  {
    file = $1
    inc = $0
    sub(/^[^:]*:#include "/, "", inc); sub(/".*/, "", inc)
    split(file, a, "/"); from = a[1]
    if (split(inc, b, "/") < 2) next  # a header beside the file, found by its own name
    to = b[1]
    if (!(from in floor)) { printf "%s: the room %s has no floor\n", file, from; bad = 1; next }
    if (!(to in floor)) { printf "%s: includes %s of a room without a floor\n", file, inc; bad = 1; next }
    if (from == to || floor[to] < floor[from] || floor[from] == top) next
    printf "%s (floor %d) includes %s (floor %d)\n", file, floor[from], inc, floor[to]
    bad = 1
  }
  END { exit bad }' || { echo "FAIL: an include runs up a floor or sideways (see ARCHITECTURE.md)"; exit 1; }
echo "include_floors: ok"
