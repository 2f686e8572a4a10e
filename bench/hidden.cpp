// hidden.cpp -- the cost of one Hidden Part frame in phase B with the page fully open (every
// star moved and echoed, the window drawn, the four planes turned into indices).
#include <benchmark/benchmark.h>

#include <cstring>

#include "host/display.h"
#include "parts/hidden/hidden_internal.h"

namespace {

void BM_HiddenFrame(benchmark::State& state) {
  parts::hidden::HiddenState& h = parts::hidden::state;
  std::memset(&h, 0, sizeof h);
  parts::hidden::init_hidden();
  while (h.frame_number < 1600) parts::hidden::hidden_frame();
  for (auto _ : state) {
    parts::hidden::hidden_frame();
    // Stay in phase B with the page open: the frame number stands still.
    h.frame_number = 1600;
    h.open_counter = 99;
    h.close_counter = 1000;
    benchmark::DoNotOptimize(host::display.display_memory[64000]);
  }
}
BENCHMARK(BM_HiddenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
