#!/usr/bin/env bash
# test.sh -- sets everything up, then builds and runs the whole test suite under the release
# and the asan (AddressSanitizer + UndefinedBehaviorSanitizer) presets; the clang preset is
# built too, so a warning from either compiler fails the run, and the web preset (the browser
# build), which the release tests web.* run under node and in headless Chromium, and the
# windows preset (mingw-w64), which the release tests windows.* run under Wine. A few tests
# also run under ThreadSanitizer (the tsan preset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release asan clang web windows
# As many tests at once as CTEST_PARALLEL_LEVEL or CMAKE_BUILD_PARALLEL_LEVEL says (the same
# limit as the build's), else one per core.
jobs=${CTEST_PARALLEL_LEVEL:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
status=0
for p in release asan; do
  echo "== tests ($p)"
  ctest --preset "$p" -j "$jobs" || status=1
done
# ThreadSanitizer over the capture's writer and hashing threads (failing encoders, all outputs
# at once) and the player's threads in a window: a few tests, and only their programs built.
echo "== tests (tsan)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target zentrovia zentrovia-capture zv-present-probe -- --quiet
ctest --preset tsan -j "$jobs" \
  -R '^script\.(capture_faults|capture_renames|capture_determinism|window_demo)$' || status=1
exit $status
