#!/usr/bin/env bash
# fuzz_music.sh -- builds the module loader's libFuzzer target with the fuzz preset (clang-14,
# address and undefined-behaviour sanitizers) in BUILD/fuzz, beside the tests' own build and
# never in the source tree, and runs it for a bounded time: 30 s, or ZV_FUZZ_SECONDS. The seeds
# are the whole built-in songs (-max_len above their size). Skips with a message when clang-14
# is not installed.
set -euo pipefail
build=$1
src=$2
seconds=${ZV_FUZZ_SECONDS:-30}
if [[ "$(basename "$build")" != release && -z "${ZV_FUZZ_SECONDS:-}" ]]; then
  # The fuzz binary carries its own sanitizers: one run per suite (the release one) is enough.
  echo "fuzz_music: skipped in $(basename "$build"), runs with the release tests"
  exit 0
fi
if ! command -v clang++-14 >/dev/null; then
  echo "fuzz_music: skipped, clang++-14 is not installed"
  exit 0
fi
fuzz_build=$build/fuzz
cmake -S "$src" --preset fuzz -B "$fuzz_build" >/dev/null
cmake --build "$fuzz_build" --target fuzz_load_song -j 4 >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for song in "$src"/data/song0.tvk "$src"/data/song1.tvk; do
  # The built-in songs start the corpus (as raw images).
  { printf '\001\000'; cat "$song"; } > "$corpus/$(basename "$song")"
done
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
  "$fuzz_build"/tests/fuzz_load_song -max_total_time="$seconds" -max_len=1048578 -timeout=20 \
  -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
echo "fuzz_music: ok"
