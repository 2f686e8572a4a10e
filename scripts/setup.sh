#!/usr/bin/env bash
# setup.sh -- installs what the build and the tests need (Debian 12), then configures and
# builds the given CMake presets (default: release). The preset "player" alone needs only the
# player's packages (and ffmpeg, for videos) and builds only the player and the capture tool;
# the preset "web" alone (scripts/web.sh) only Emscripten and the build tools. With other
# presets, "web" adds the browser tests' Chromium and its DevTools client. "windows" adds
# mingw-w64 and Wine (the Windows build, cpack -G ZIP in build/windows, tested under Wine).
#   scripts/setup.sh [PRESET...]
set -euo pipefail
cd "$(dirname "$0")/.."

PLAYER_PACKAGES=(
  cmake ninja-build g++ pkg-config            # the build
  libsdl2-dev libpng-dev                      # window, audio, presentation; PNG frames
  ffmpeg                                      # the capture tool's videos
)
PACKAGES=(
  "${PLAYER_PACKAGES[@]}"
  libgtest-dev libbenchmark-dev               # tests and benchmarks
  clang-14 libclang-rt-14-dev                 # the fuzzer (libFuzzer with sanitizers)
  xvfb xdotool x11-apps x11-utils imagemagick # window tests: a virtual display, keys, screenshots, window lists
  libgl1-mesa-dri                             # OpenGL in software under Xvfb (the window tests' GPU)
  fonts-dejavu-core libfreetype-dev           # the forge's glyphs
  desktop-file-utils man-db                   # the install test: the desktop file, the man pages
  clang-format-14                             # scripts/format.sh
  dpkg-dev file                               # the package test: cpack's dependency fields
  strace                                      # the capture test that signals during its renames
)

WEB_PACKAGES=(cmake ninja-build emscripten)   # the browser build (Debian's Emscripten 3.1.6)
# The Windows build (mingw-w64, POSIX threads) and its tests under Wine on Xvfb.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool x11-apps x11-utils unzip)
WEB_TEST_PACKAGES=(chromium python3-websocket) # the browser tests: headless Chromium, DevTools client

presets=("$@"); ((${#presets[@]})) || presets=(release)
[ "${presets[*]}" != player ] || PACKAGES=("${PLAYER_PACKAGES[@]}")
if [ "${presets[*]}" = web ]; then
  PACKAGES=("${WEB_PACKAGES[@]}")
elif [[ " ${presets[*]} " == *" web "* ]]; then
  PACKAGES+=("${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}")
fi

if [ "${presets[*]}" = windows ]; then
  PACKAGES=("${WINDOWS_PACKAGES[@]}")
elif [[ " ${presets[*]} " == *" windows "* ]]; then
  PACKAGES+=("${WINDOWS_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  # The player's set and the browser build's alone take no recommended extras.
  extra=(); [ "${presets[*]}" != player ] && [ "${presets[*]}" != web ] &&
    [ "${presets[*]}" != windows ] || extra=(--no-install-recommends)
  # env after sudo: sudo would drop the variables. No debconf warning that apt-utils is missing.
  $SUDO env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes \
    apt-get install -y -qq "${extra[@]}" "${missing[@]}" >/dev/null
fi

# The compiler's lines go to build/PRESET/build.log; the terminal sees one line a tree (on a
# terminal, ninja's progress in place), and the log's failing part when the build fails.
build_tree() {
  local p=$1 log=build/$1/build.log start=$SECONDS
  cmake --preset "$p" >/dev/null
  mkdir -p "build/$p"
  set +e
  if [ -t 1 ]; then
    cmake --build --preset "$p" 2>&1 | tee "$log" |
      while IFS= read -r line; do
        [[ $line == \[*/*\]* ]] && printf '\r\033[Ksetup: build/%s %s' "$p" "${line%%]*}]"
      done
    local rc=${PIPESTATUS[0]}
    printf '\r\033[K'
  else
    cmake --build --preset "$p" >"$log" 2>&1
    local rc=$?
  fi
  set -e
  if [ "$rc" -ne 0 ]; then
    echo "setup: building build/$p failed; from $log:" >&2
    # From the first failing step on, else the end of the log.
    if grep -q '^FAILED: ' "$log"; then sed -n '/^FAILED: /,$p' "$log" | head -200 >&2
    else tail -50 "$log" >&2; fi
    exit 1
  fi
  local steps
  steps=$(grep -c '^\[[1-9][0-9]*/[0-9]*\]' "$log" || true)
  if [ "$steps" -gt 0 ]; then
    echo "setup: built build/$p ($steps steps, $((SECONDS - start)) s; log in $log)"
  fi
}

for p in "${presets[@]}"; do build_tree "$p"; done
