#!/usr/bin/env bash
# configure_missing.sh -- a configuration that lacks a package stops with exit status 1 and one
# message naming the Debian package and scripts/setup.sh; nothing is left out silently. SDL2 is
# hidden from pkg-config (a private pkg-config folder without sdl2.pc), the other packages from
# find_package. -DZV_PLAYER=OFF configures without SDL2, and without the player.
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Every .pc file pkg-config sees, but SDL2's.
mkdir "$tmp/pc"
for dir in $(pkg-config --variable pc_path pkg-config | tr : ' '); do
  [ -d "$dir" ] || continue
  for pc in "$dir"/*.pc; do
    [ -e "$pc" ] && [ "$(basename "$pc")" != sdl2.pc ] && ln -sf "$pc" "$tmp/pc/"
  done
done
export PKG_CONFIG_LIBDIR=$tmp/pc PKG_CONFIG_PATH=
pkg-config --exists sdl2 && fail "SDL2 is still visible to pkg-config"

# configure NAME ARGS...: configures $src into a new folder; exit status in $rc, output in NAME.log.
configure() {
  local name=$1
  shift
  set +e
  cmake -S "$src" -B "$tmp/$name" -G Ninja "$@" >"$tmp/$name.log" 2>&1
  rc=$?
  set -e
}

# name | arguments | the package its message must name
while IFS='|' read -r name args package; do
  # shellcheck disable=SC2086
  configure "$name" $args
  [ "$rc" -eq 1 ] || { cat "$tmp/$name.log"; fail "$name: exit status $rc, not 1"; }
  # CMake wraps the message: compare it as one line.
  tr -s ' \n' ' ' <"$tmp/$name.log" >"$tmp/$name.line"
  grep -q "the Debian package $package is not installed" "$tmp/$name.line" &&
    grep -q "scripts/setup.sh installs it" "$tmp/$name.line" ||
    { cat "$tmp/$name.log"; fail "$name: no message naming $package and scripts/setup.sh"; }
  echo "$name: exit status 1, names $package"
done <<'EOF'
sdl2|-DZV_DEV=OFF|libsdl2-dev
sdl2-dev|-DZV_DEV=ON|libsdl2-dev
png|-DZV_PLAYER=OFF -DZV_DEV=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON|libpng-dev
gtest|-DZV_PLAYER=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON|libgtest-dev
benchmark|-DZV_PLAYER=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON|libbenchmark-dev
freetype|-DZV_PLAYER=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON|libfreetype-dev
EOF
grep -q -- "-DZV_PLAYER=OFF" "$tmp/sdl2.line" || fail "the SDL2 message does not say how to build without the player"

# Asked for, a build without the player configures, with the capture tool and no player.
configure no-player -DZV_PLAYER=OFF -DZV_DEV=OFF
[ "$rc" -eq 0 ] || { cat "$tmp/no-player.log"; fail "-DZV_PLAYER=OFF: exit status $rc"; }
targets=$(ninja -C "$tmp/no-player" -t targets all | sed -n 's/^\([a-z-]*\): .*/\1/p')
grep -qx zentrovia-capture <<<"$targets" || fail "-DZV_PLAYER=OFF: no capture tool"
! grep -qx zentrovia <<<"$targets" || fail "-DZV_PLAYER=OFF: the player is still built"
echo "configure missing: ok"
