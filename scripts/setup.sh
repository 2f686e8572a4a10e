#!/usr/bin/env bash
# setup.sh -- installs what the build and the tests need (Debian 12), then configures and
# builds the given CMake presets (default: release).
#   scripts/setup.sh [PRESET...]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config            # the build
  libsdl2-dev libpng-dev                      # window, audio, presentation; PNG frames
  libgtest-dev libbenchmark-dev               # tests and benchmarks
  clang-14 libclang-rt-14-dev                 # the fuzzer (libFuzzer with sanitizers)
  xvfb xdotool x11-apps x11-utils imagemagick # window tests: a virtual display, keys, screenshots, window lists
  libgl1-mesa-dri                             # OpenGL in software under Xvfb (the window tests' GPU)
  fonts-dejavu-core libfreetype-dev           # the forge's glyphs
  desktop-file-utils man-db                   # the install test: the desktop file, the man pages
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

presets=("$@"); ((${#presets[@]})) || presets=(release)
for p in "${presets[@]}"; do
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p"
done
