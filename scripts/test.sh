#!/usr/bin/env bash
# test.sh -- sets everything up, then builds and runs the whole test suite under the release
# and the asan (AddressSanitizer + UndefinedBehaviorSanitizer) presets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release asan
jobs=$(nproc)
status=0
for p in release asan; do
  echo "== tests ($p)"
  ctest --preset "$p" -j "$jobs" || status=1
done
exit $status
