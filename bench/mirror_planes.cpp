// mirror_planes.cpp -- the per-frame work of the mirrored planes: the window conversion (every
// frame of the running light and the moire lens), a grating frame (draw, XOR fill, echo
// conversion) and the fill alone.
#include <benchmark/benchmark.h>

#include <cstring>

#include "data/blobs.h"
#include "host/display.h"
#include "parts/mirror_planes/mirror_planes_internal.h"

namespace {

namespace mp = parts::mirror_planes;

// The band picture's three planes mirrored, the lens plane filled with rings.
void build_planes() {
  mp::MirrorPlanesState& s = mp::state;
  mp::build_tables();
  const uint8_t* band = DATA_BLOB(mirror_planes_band_planes_picture_bin).bytes;
  static uint8_t source[mp::kSlotBytes];
  for (int k = 0; k < 3; k++) {
    for (int y = 0; y < mp::kSourceRows; y++)
      std::memcpy(source + y * 40, band + y * 120 + k * 40, 40);
    mp::mirror_plane(s.band_planes[k], source);
  }
  mp::mirror_plane(s.band_planes[3], DATA_BLOB(mirror_planes_mono_rings_picture_bin).bytes);
}

// One 320 x 200 window of the four planes to palette indices; arg: the bit offset (0 aligned).
void BM_ConvertWindow(benchmark::State& state) {
  build_planes();
  int32_t bit = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    mp::convert_window(100 * 80 + 12, bit);
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
}
BENCHMARK(BM_ConvertWindow)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// A whole grating frame: clear, eleven bars, XOR fill into the echo slot, the four echoes shown.
// arg: the size k (50 starts phase 3, 100 phase 4; larger bars cover more of the screen).
void BM_GratingFrame(benchmark::State& state) {
  build_planes();
  std::memset(mp::state.echo, 0x5a, sizeof mp::state.echo);
  int32_t k = static_cast<int32_t>(state.range(0)), angle = 45;
  for (auto _ : state) {
    mp::clear_shape();
    mp::draw_grating(angle, k, 160, 100);
    mp::fill_into_slot(1, 3);
    mp::show_slot(3, 0);
    angle += 7;
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
}
BENCHMARK(BM_GratingFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The XOR parity fill of one 320 x 200 shape alone.
void BM_XorFill(benchmark::State& state) {
  build_planes();
  mp::clear_shape();
  mp::draw_grating(45, 100, 160, 100);
  for (auto _ : state) {
    mp::fill_into_slot(0, 0);
    benchmark::DoNotOptimize(mp::state.echo[0][0][4000]);
  }
}
BENCHMARK(BM_XorFill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
