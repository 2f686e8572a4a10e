// landscape_scroller.cpp -- the per-frame work of the landscape scroller: the plot of the band.
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "parts/landscape_scroller/landscape_scroller_internal.h"

namespace {

// The landscape's band through plot table p (2 also scrolls the buffer).
void BM_LandscapePlot(benchmark::State& state) {
  parts::landscape_scroller::start_band();
  int p = static_cast<int>(state.range(0));
  for (auto _ : state) {
    parts::landscape_scroller::plot_frame(p);
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
}
BENCHMARK(BM_LandscapePlot)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
