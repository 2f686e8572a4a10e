// dots_lattice.cpp -- per-frame cost of rows 11 and 12: the dots' update and drawing (a swarm
// in flight at two stages of the choreography) and the lattice's cell drawing (an empty grid,
// all of it background, and a grid full of text) with its grid shift.
#include <benchmark/benchmark.h>

#include "data/blobs.h"
#include "host/display.h"
#include "parts/bouncing_dots/bouncing_dots_internal.h"
#include "parts/lattice_scroller/lattice_scroller_internal.h"

namespace {

namespace dots = parts::bouncing_dots;
namespace lattice = parts::lattice_scroller;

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

// One frame of the lattice in one phase: every cell's pixels, text or background.
void BM_LatticeFrame(benchmark::State& state) {
  lattice::LatticeState& s = lattice::lattice_state;
  s = {};
  if (state.range(0)) {  // the grid as the scroll fills it, text everywhere
    const uint8_t* text = DATA_BLOB(lattice_text_bin).bytes;
    lattice::lattice_state.text_column = 0;
    for (int t = 0; t < lattice::kGridColumns; t++) lattice::feed_column(text);
  }
  int phase = 0;
  for (auto _ : state) {
    lattice::draw_cells(phase);
    phase = phase == 2 ? 0 : phase + 1;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LatticeFrame)->Arg(0)->Arg(1);

// The shift and feed of every third frame.
void BM_LatticeFeed(benchmark::State& state) {
  const uint8_t* text = DATA_BLOB(lattice_text_bin).bytes;
  lattice::lattice_state = {};
  for (auto _ : state) {
    lattice::feed_column(text);
    if (lattice::lattice_state.text_column == lattice::kLastTextColumn)
      lattice::lattice_state.text_column = 0;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LatticeFeed);

}  // namespace

BENCHMARK_MAIN();
