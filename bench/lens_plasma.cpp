// lens_plasma.cpp -- per-frame cost of rows 9 and 10: the glass lens, the rotozoomer, the
// plasma's two layers and weave, and the cube (transform, light, fill, copy, erase).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "data/blobs.h"
#include "host/display.h"
#include "parts/lens_rotozoom/lens_rotozoom_internal.h"
#include "parts/plasma/plasma_internal.h"

namespace {

namespace lr = parts::lens_rotozoom;
namespace pl = parts::plasma;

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
  const int16_t* path = reinterpret_cast<const int16_t*>(DATA_BLOB(roto_path_bin).bytes);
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

// One plasma frame: both layers computed, the screen cleared and woven.
void BM_PlasmaFrame(benchmark::State& state) {
  pl::build_plasma_tables();
  pl::PlasmaState& s = pl::plasma_state;
  for (int i = 0; i < 4; i++) s.phase_a[i] = pl::kPlasmaPhaseSets[0][4 + i], s.phase_b[i] = pl::kPlasmaPhaseSets[0][i];
  for (auto _ : state) {
    pl::compute_layer(s.layer_a, s.phase_a);
    pl::compute_layer(s.layer_b, s.phase_b);
    std::fill_n(host::display.display_memory, 128000, 0);
    pl::weave(host::display.display_memory, 60);
    benchmark::DoNotOptimize(host::display.display_memory[64000]);
    for (int i = 0; i < 4; i++) s.phase_a[i] = (s.phase_a[i] + 3) & 4095, s.phase_b[i] = (s.phase_b[i] + 1) & 4095;
  }
}
BENCHMARK(BM_PlasmaFrame)->Unit(benchmark::kMicrosecond);

// One cube frame at frame count f (near: the cube at its closest, keys 14-31).
void BM_CubeFrame(benchmark::State& state) {
  pl::build_cube_tables();
  pl::reset_cube();
  pl::cube_state.frame_count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    pl::transform_cube();
    pl::light_faces();
    pl::fill_faces();
    pl::copy_buffer(host::display.display_memory);
    pl::erase_trail();
    benchmark::DoNotOptimize(host::display.display_memory[64000]);
  }
}
BENCHMARK(BM_CubeFrame)->Arg(200)->Arg(1200)->Arg(2400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
