#!/usr/bin/env bash
# package.sh -- `cpack -G DEB` from the build tree: a zentrovia_<version>_<arch>.deb holding
# exactly the two programs, the desktop entry, the icons, the gzipped man pages, the changelog
# and the copyright, owned by root with the usual modes; run-time dependencies on SDL2 and
# libpng (from dpkg-shlibdeps, never a -dev package), ffmpeg recommended; the changelog's top
# entry is the package's version, and the stripped programs still run. dpkg-deb only.
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs dpkg-dev and file)"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$tmp/out/zentrovia_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$tmp/out"; fail "no $(basename "$deb")"; }

# The contents: exactly these files, root's, executables 755 and the rest 644.
dpkg-deb -c "$deb" >"$tmp/contents"
files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $2, $6 }' "$tmp/contents" | LC_ALL=C sort -k3)
expected="-rwxr-xr-x root/root usr/bin/zentrovia
-rwxr-xr-x root/root usr/bin/zentrovia-capture
-rw-r--r-- root/root usr/share/applications/zentrovia.desktop
-rw-r--r-- root/root usr/share/doc/zentrovia/changelog.gz
-rw-r--r-- root/root usr/share/doc/zentrovia/copyright
-rw-r--r-- root/root usr/share/icons/hicolor/128x128/apps/zentrovia.png
-rw-r--r-- root/root usr/share/icons/hicolor/256x256/apps/zentrovia.png
-rw-r--r-- root/root usr/share/icons/hicolor/64x64/apps/zentrovia.png
-rw-r--r-- root/root usr/share/man/man1/zentrovia-capture.1.gz
-rw-r--r-- root/root usr/share/man/man6/zentrovia.6.gz"
[ "$files" = "$expected" ] || fail "the package holds:
$files"
awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { bad = 1; print } END { exit bad }' \
  "$tmp/contents" || fail "directories not root's 755"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zentrovia ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libpng16-16 libc6; do
  grep -Eq "(^|, )$lib( \(>= [^)]+\))?(,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
! grep -q -- '-dev\b' <<<"$depends" || fail "Depends names a development package: $depends"
[ "$(field Recommends)" = ffmpeg ] || fail "Recommends: $(field Recommends), not ffmpeg"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"

# The files themselves: the man pages and the changelog as dist/ has them; the changelog's
# top entry is this version; the stripped programs run.
dpkg-deb -x "$deb" "$tmp/root"
for page in man6/zentrovia.6 man1/zentrovia-capture.1; do
  gzip -dc "$tmp/root/usr/share/man/$page.gz" | cmp -s - "$src/dist/$(basename "$page")" ||
    fail "$page.gz is not dist/$(basename "$page")"
done
top=$(gzip -dc "$tmp/root/usr/share/doc/zentrovia/changelog.gz" | head -1)
[[ "$top" == "zentrovia ($version) "* ]] || fail "the changelog's top entry is '$top', not $version"
for p in zentrovia zentrovia-capture; do
  [ "$("$tmp/root/usr/bin/$p" --version)" = "$p $version" ] || fail "the packaged $p does not run"
done
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
