#!/usr/bin/env bash
# exactness.sh -- the browser build's capture tool under node against the native one: the
# timeline of rows 0-3 (from the start until row 4 is first shown) and of row 15, byte for
# byte, and 30 s of each song as WAV, byte for byte. Skipped (77) without the web build.
#   exactness.sh BUILD SOURCE   (BUILD: the native release tree; SOURCE/build/web the web one)
set -euo pipefail
build=$1 source=$2
native=$build/zentrovia-capture
web=$source/build/web/zentrovia-capture.js
[ -f "$web" ] || { echo "no web build ($web): scripts/setup.sh web"; exit 77; }
command -v node >/dev/null || { echo "no node"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Emscripten 3.1.6's output needs node's experimental fetch off (node 20).
webcap() { node --no-experimental-fetch "$web" "$@" 2>/dev/null; }

# CASE ARGS...: the same capture natively and under node; the outputs must be equal.
same() {
  local name=$1 kind=$2
  shift 2
  "$native" "$@" "--$kind" "$tmp/native.out" >/dev/null 2>&1 || fail "$name: native capture failed"
  webcap "$@" "--$kind" "$tmp/web.out" >/dev/null || fail "$name: capture under node failed"
  [ -s "$tmp/native.out" ] || fail "$name: no native output"
  cmp -s "$tmp/native.out" "$tmp/web.out" ||
    fail "$name: the browser build differs: $(cmp "$tmp/native.out" "$tmp/web.out" 2>&1 | head -1)"
  echo "$name: identical ($(wc -c <"$tmp/native.out") bytes)"
}

same "rows 0-3" timeline --stop-after-row polyhedra:0
same "row 15" timeline --start-row vector_city --frames 2500
same "song 0, 30 s" wav --song 0 --seconds 30
same "song 1, 30 s" wav --song 1 --seconds 30
echo "exactness: ok"
