// lens_rotozoom.cpp -- per-frame cost of the glass lens and the rotozoomer.
#include <benchmark/benchmark.h>

#include "data/blobs.h"
#include "host/display.h"
#include "parts/lens_rotozoom/lens_rotozoom_internal.h"

namespace {

namespace lr = parts::lens_rotozoom;

// One lens frame over the picture, the lens in the middle of the screen.
void BM_LensFrame(benchmark::State& state) {
  lr::LensTables t = lr::builtin_lens_tables();
  const uint8_t* pixels = lr::picture_pixels();
  for (auto _ : state) {
    lr::draw_lens(t, pixels, host::display.display_memory, 160, 100);
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
}
BENCHMARK(BM_LensFrame)->Unit(benchmark::kMicrosecond);

// One rotozoomer frame and its 2 x 2 show, along the built-in path (both texture branches).
void BM_RotozoomFrame(benchmark::State& state) {
  lr::build_tables(lr::picture_palette(), lr::picture_pixels());
  lr::build_turned_texture();
  const int16_t* path =
      reinterpret_cast<const int16_t*>(DATA_BLOB(lens_rotozoom_roto_path_bin).bytes);
  int a = 0;
  for (auto _ : state) {
    const int16_t* p = path + 4 * a;
    lr::rotozoom_frame(p[0], p[1], p[2], p[3]);
    lr::show_roto(host::display.display_memory);
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
    a = (a + 1) % lr::kRotoFrames;
  }
}
BENCHMARK(BM_RotozoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
