// bouncing_dots.cpp -- per-frame cost of the dots' update and drawing (a swarm in flight at two
// stages of the choreography).
#include <benchmark/benchmark.h>

#include "parts/bouncing_dots/bouncing_dots_internal.h"

namespace {

namespace dots = parts::bouncing_dots;

// A swarm after `steps` steps of the choreography, drawn every step as in the part.
void swarm_at(int steps) {
  dots::set_up();
  for (int m = 0; m < steps; m++) {
    dots::step();
    dots::draw_dots();
  }
}

// One frame of the dots: erase, fall, draw all 512 (the step itself is a few dozen operations).
void BM_DotsFrame(benchmark::State& state) {
  swarm_at(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    dots::draw_dots();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * dots::kDots);
}
BENCHMARK(BM_DotsFrame)->Arg(1200)->Arg(2200);  // the pulsing circle; the random swarm

}  // namespace

BENCHMARK_MAIN();
