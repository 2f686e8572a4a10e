// timeline_hash.cpp -- what a new picture costs the timeline, per picture of each mode: the
// colour image converted and hashed with the index pixels (as the hashes are defined), against
// both hashes worked out from the index pixels and palette, one picture or three side by side.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/display.h"
#include "tools/capture/capture_io.h"

namespace {

// Index pixels of a drawn scene: on each row a black stretch of 128 (entry 0, black) and every
// third pixel black, as the scenes' pictures are about half black; the palette as the port
// leaves it (the fourth byte of each entry 0).
void fill_display() {
  for (int i = 0; i < host::kDisplayBytes; i++)
    host::display.display_memory[i] =
        i % 320 < 128 || i % 3 == 0 ? 0 : static_cast<uint8_t>(i * 13 + i / 320);
  for (int i = 0; i < 256; i++) host::display.palette[i] = 0x040810u * i & 0xfcfcfc;
}

void BM_ConvertAndHash(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  fill_display();
  host::reset_display(width, height, 0.8f);
  for (auto _ : state) {
    host::convert_frame();
    uint64_t image = capture::image_hash(host::display.colour_image, width, height);
    uint64_t pixels = capture::fnv1a_sparse(
        host::display.display_memory, static_cast<size_t>(width) * height, capture::kFnvBasis);
    benchmark::DoNotOptimize(image);
    benchmark::DoNotOptimize(pixels);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertAndHash)->Args({320, 200})->Args({320, 400})->Args({640, 350});

// range(2) different pictures at a time, range(3) 1: eight at a time where the CPU can; items:
// pictures.
void BM_HashIndexed(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int n = static_cast<int>(state.range(2));
  const bool avx512 = capture::hash_with_avx512;
  capture::hash_with_avx512 = avx512 && state.range(3);
  fill_display();
  capture::IndexedPicture p[8];
  for (int k = 0; k < n; k++)
    p[k] = {host::display.display_memory + k * 1000, host::display.palette, width, height};
  capture::PictureHashes out[8];
  for (auto _ : state) {
    capture::hash_indexed(p, n, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * n);
  capture::hash_with_avx512 = avx512;
}
BENCHMARK(BM_HashIndexed)
    ->Args({320, 200, 1, 0})
    ->Args({320, 200, 3, 0})
    ->Args({320, 400, 3, 0})
    ->Args({640, 350, 3, 0})
    ->Args({320, 200, 8, 1})
    ->Args({320, 400, 8, 1})
    ->Args({640, 350, 8, 1});

}  // namespace

BENCHMARK_MAIN();
