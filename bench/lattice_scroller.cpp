// lattice_scroller.cpp -- per-frame cost of the lattice's cell drawing (an empty grid, all of
// it background, and a grid full of text) with its grid shift.
#include <benchmark/benchmark.h>

#include "data/blobs.h"
#include "host/display.h"
#include "parts/lattice_scroller/lattice_scroller_internal.h"

namespace {

namespace lattice = parts::lattice_scroller;

// One frame of the lattice in one phase: every cell's pixels, text or background.
void BM_LatticeFrame(benchmark::State& state) {
  lattice::LatticeState& s = lattice::state;
  s = {};
  if (state.range(0)) {  // the grid as the scroll fills it, text everywhere
    const uint8_t* text = DATA_BLOB(lattice_scroller_lattice_text_bin).bytes;
    lattice::state.text_column = 0;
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
  const uint8_t* text = DATA_BLOB(lattice_scroller_lattice_text_bin).bytes;
  lattice::state = {};
  for (auto _ : state) {
    lattice::feed_column(text);
    if (lattice::state.text_column == lattice::kLastTextColumn) lattice::state.text_column = 0;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LatticeFeed);

}  // namespace

BENCHMARK_MAIN();
