// bulge.cpp -- the cost of one frame of the bulge (the heaviest frame of the fall, where every
// row changes, and a settled frame, where none does).
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "parts/bulge/bulge_internal.h"

namespace {

// One bulge frame of the band's curve at frame t, drawn after frame t - 1 (so only the rows
// that change are written, as in the part).
void BM_BulgeFrame(benchmark::State& state) {
  parts::bulge::BulgeState& b = parts::bulge::state;
  parts::bulge::build_band_curves();
  parts::bulge::load_picture();
  int t = static_cast<int>(state.range(0));
  auto band = [&](int i) {
    parts::bulge::draw_band(b.band_top_curve[i] / 16, b.band_bottom_curve[i] / 16);
  };
  for (auto _ : state) {
    state.PauseTiming();
    for (int r = 0; r < 400; r++) b.row_source_cache[r] = b.row_width_cache[r] = -1;
    band(t - 1);
    state.ResumeTiming();
    band(t);
    benchmark::DoNotOptimize(host::display.display_memory[64000]);
  }
}
BENCHMARK(BM_BulgeFrame)->Arg(20)->Arg(60)->Arg(450)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
