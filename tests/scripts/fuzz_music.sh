#!/usr/bin/env bash
# fuzz_music.sh -- builds the module loader's libFuzzer target with the fuzz preset (clang-14,
# address and undefined-behaviour sanitizers) in BUILD/fuzz, beside the tests' own build and
# never in the source tree, and runs it for a bounded time: 30 s, or ZV_FUZZ_SECONDS. The seeds
# are the whole built-in songs (-max_len above their size) and song 0 broken so that each of the
# loader's refusals is reached (checked here through zentrovia-capture --module). Skips (exit 77,
# reported as skipped) outside the release tree and when clang-14 is not installed.
set -euo pipefail
build=$1
src=$2
seconds=${ZV_FUZZ_SECONDS:-30}
if [[ "$(basename "$build")" != release && -z "${ZV_FUZZ_SECONDS:-}" ]]; then
  # The fuzz binary carries its own sanitizers: one run per suite (the release one) is enough.
  echo "fuzz_music: skipped in $(basename "$build"), runs with the release tests"
  exit 77  # CTest's skip code (tests/CMakeLists.txt)
fi
if ! command -v clang++-14 >/dev/null; then
  echo "fuzz_music: skipped, clang++-14 is not installed"
  exit 77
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
# Song 0 broken at each of the loader's refusals: cut inside the header, the wrong type or
# magic, cut inside the order and pointer tables, cut after them (the instrument headers lie
# outside), and with no instruments and cut after the tables (the patterns lie outside).
song=$src/data/song0.tvk
u16() { od -An -tu2 -j "$1" -N2 "$song" | tr -d ' '; }
tables=$((96 + $(u16 32) + 2 * $(u16 34) + 2 * $(u16 36)))
broken=$(mktemp -d)
trap 'rm -rf "$corpus" "$broken"' EXIT
head -c 95 "$song" >"$broken/cut_header"
cp "$song" "$broken/bad_type" && printf '\021' | dd of="$broken/bad_type" bs=1 seek=29 conv=notrunc 2>/dev/null
cp "$song" "$broken/bad_magic" && printf 'QVNX' | dd of="$broken/bad_magic" bs=1 seek=44 conv=notrunc 2>/dev/null
head -c $((tables - 1)) "$song" >"$broken/cut_tables"
head -c "$tables" "$song" >"$broken/cut_instruments"
# bytes FROM COUNT -- COUNT bytes of song 0 from offset FROM.
bytes() { dd if="$song" bs=1 skip="$1" count="$2" 2>/dev/null; }
orders_end=$((96 + $(u16 32)))
{ bytes 0 34; printf '\000\000'; bytes 36 $((orders_end - 36))
  bytes $((orders_end + 2 * $(u16 34))) $((2 * $(u16 36))); } >"$broken/cut_patterns"
cap=$build/zentrovia-capture
for f in "$broken"/*; do
  set +e
  "$cap" --module "$f" --seconds 1 --wav "$broken/out.wav" 2>"$broken/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] && grep -q "not a module this player can load" "$broken/err" ||
    { echo "FAIL: $(basename "$f") is not refused by the loader: exit $rc"; cat "$broken/err"; exit 1; }
  { printf '\001\000'; cat "$f"; } >"$corpus/$(basename "$f")"
done
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
  "$fuzz_build"/tests/fuzz_load_song -max_total_time="$seconds" -max_len=1048578 -timeout=20 \
  -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
echo "fuzz_music: ok"
