// switch_off.cpp -- the per-frame work of the switch-off: its view, doubled.
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "parts/switch_off/switch_off_internal.h"

namespace {

// The switch-off's view, doubled (the squeeze frames).
void BM_SwitchOffView(benchmark::State& state) {
  parts::switch_off::SwitchOffState& s = parts::switch_off::state;
  s.view_start = 0;
  s.view_stride = 1280;
  s.view_double = true;
  for (auto _ : state) {
    parts::switch_off::show_view();
    benchmark::DoNotOptimize(host::display.display_memory[64000]);
  }
}
BENCHMARK(BM_SwitchOffView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
