// plasma.cpp -- per-frame cost of the plasma's two layers and weave, and of the cube
// (transform, light, fill, copy, erase).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "host/display.h"
#include "parts/plasma/plasma_internal.h"

namespace {

namespace pl = parts::plasma;

// One plasma frame: both layers computed, the screen cleared and woven.
void BM_PlasmaFrame(benchmark::State& state) {
  pl::build_plasma_tables();
  pl::PlasmaState& s = pl::state;
  for (int i = 0; i < 4; i++)
    s.phase_a[i] = pl::kPlasmaPhaseSets[0][4 + i], s.phase_b[i] = pl::kPlasmaPhaseSets[0][i];
  for (auto _ : state) {
    pl::compute_layer(s.layer_a, s.phase_a);
    pl::compute_layer(s.layer_b, s.phase_b);
    std::fill_n(host::display.display_memory, 128000, 0);
    pl::weave(host::display.display_memory, 60);
    benchmark::DoNotOptimize(host::display.display_memory[64000]);
    for (int i = 0; i < 4; i++)
      s.phase_a[i] = (s.phase_a[i] + 3) & 4095, s.phase_b[i] = (s.phase_b[i] + 1) & 4095;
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
