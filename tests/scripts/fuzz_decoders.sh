#!/usr/bin/env bash
# fuzz_decoders.sh -- builds the libFuzzer targets of the decoders of outside-shaped data with
# the fuzz preset (clang-14, address and undefined-behaviour sanitizers) in BUILD/fuzz, beside
# the tests' own build and never in the source tree, and runs each briefly
# from seeds of the built-in data: the run-length picture decoder, the 3D scene loader and
# renderer, the animation stream decoder, the flash animation decoder and the capture's command
# line. ZV_FUZZ_SECONDS per target (default 4); ZV_FUZZ_TARGETS picks some. Skips (exit 77,
# reported as skipped) outside the release tree and when clang-14 is not installed.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$2
seconds=${ZV_FUZZ_SECONDS:-4}
targets=${ZV_FUZZ_TARGETS:-"fuzz_picture fuzz_scene fuzz_anim_stream fuzz_flash_anim fuzz_capture_cmdline"}
if [[ "$(basename "$build")" != release && -z "${ZV_FUZZ_SECONDS:-}" ]]; then
  echo "fuzz_decoders: skipped in $(basename "$build"), runs with the release tests"
  exit 77  # CTest's skip code (tests/CMakeLists.txt)
fi
if ! command -v clang++-14 >/dev/null; then
  echo "fuzz_decoders: skipped, clang++-14 is not installed"
  exit 77
fi
fuzz_build=$build/fuzz
cmake -S "$src" --preset fuzz -B "$fuzz_build" >/dev/null
# shellcheck disable=SC2086
cmake --build "$fuzz_build" -j 4 --target $targets >/dev/null
cd "$src"  # the seeds come from data/
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Seeds, one folder per target.
seed() { mkdir -p "$tmp/$1"; cat > "$tmp/$1/$2"; }
{ printf '\000\005'; cat data/logo_picture.bin; } | seed fuzz_picture logo
{ printf '\100\001'; head -c 4000 data/logo_picture.bin; } | seed fuzz_picture logo_cut
for base in U2A U2E; do
  { cat data/files/$base.00M; printf '|FZ|'; cat data/files/$base.0AA; printf '|FZ|'
    head -c 20000 data/files/$base.0AB
    for f in data/files/$base.0[0-9][0-9]; do
      [[ "$f" == *.00M ]] && continue
      printf '|FZ|'; cat "$f"
    done; } | seed fuzz_scene "$base"
done
cat data/files/U2A.0AB | seed fuzz_anim_stream u2a
head -c 3000 data/files/U2A.0AB | seed fuzz_anim_stream u2a_cut
cat data/flash_anim_stream.bin | seed fuzz_flash_anim stream
head -c 9000 data/flash_anim_stream.bin | seed fuzz_flash_anim stream_cut
printf -- '--start-row\0003\000--frames\000100\000--png-frames\0000,5-9\000--size\000320x200' | seed fuzz_capture_cmdline a
printf -- '--song\0001\000--seconds\00010\000--wav\000x.wav\000--start-order\0004' | seed fuzz_capture_cmdline b
printf -- '--quit-at\00018446744073709551615\000--loop\000--timeline' | seed fuzz_capture_cmdline c
printf -- '--video\000a.mp4\000--fps\00060\000--stop-after-row\00018:60' | seed fuzz_capture_cmdline d

for t in $targets; do
  set +e
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "$fuzz_build/tests/$t" -max_total_time="$seconds" -max_len=1048576 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz_build/$t-" "$tmp/$t" \
    >"$tmp/$t.log" 2>&1
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$tmp/$t.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$tmp/$t.log")
  cov=$(grep -o 'cov: [0-9]*' "$tmp/$t.log" | tail -1)
  echo "$t: ${execs:-?} runs, ${rate:-?}/s, ${cov:-cov: ?}"
  if [ "$rc" -ne 0 ]; then
    grep -E -A25 "ERROR|runtime error|deadly signal" "$tmp/$t.log" | head -40
    echo "FAIL: $t found a fault (the input is $fuzz_build/$t-crash-*)"
    exit 1
  fi
done
echo "fuzz_decoders: ok"
