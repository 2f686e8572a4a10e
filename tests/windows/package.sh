#!/usr/bin/env bash
# package.sh -- cpack -G ZIP in the Windows build makes zentrovia-VERSION-windows-x64.zip with
# one folder of that name holding both programs (stripped) and the plain-text README, and the
# programs unpacked from it run under Wine (from a folder with a non-ASCII name).
#   package.sh SOURCE   (SOURCE/build/windows: the Windows build)
set -euo pipefail
source=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/wine_common.bash"
command -v unzip >/dev/null || { echo "no unzip"; exit 77; }

(cd "$windows" && cpack -G ZIP -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -3 "$tmp/cpack.log")"
zip=$(ls "$tmp"/out/zentrovia-*-windows-x64.zip 2>/dev/null | head -1)
[ -n "$zip" ] || fail "no zentrovia-VERSION-windows-x64.zip: $(ls "$tmp/out")"
name=$(basename "$zip" .zip)
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
want="$name/README.txt $name/zentrovia-capture.exe $name/zentrovia.exe "
[ "$listed" = "$want" ] || fail "the zip holds: $listed (want: $want)"
dir="$tmp/Ünpacked"
mkdir "$dir"
unzip -q "$zip" -d "$dir"
for exe in zentrovia zentrovia-capture; do
  f=$dir/$name/$exe.exe
  x86_64-w64-mingw32-objdump -h "$f" | grep -q '\.debug' && fail "$exe.exe is not stripped"
  version=$(wine "$f" --version 2>/dev/null | tr -d '\r')
  [[ "$version" == "$exe "[0-9]* ]] || fail "$exe.exe from the zip printed '$version'"
done
grep -q "Alt+Enter" "$dir/$name/README.txt" || fail "the README does not tell the keys"
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes, $listed"
