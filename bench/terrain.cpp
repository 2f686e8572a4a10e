// terrain.cpp -- the cost of one frame of the flight's landscape (every column marched front to
// back, the sky above), with the eight-column steps and with the one-column steps the browser
// build runs.
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "parts/terrain/terrain_internal.h"

namespace {

// One view of the flight, at path frames over ridges (0, 800) and over the valley (470).
void BM_TerrainView(benchmark::State& state) {
  parts::terrain::build_tables();
  for (auto _ : state) {
    parts::terrain::draw_view(static_cast<int32_t>(state.range(0)));
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
}
BENCHMARK(BM_TerrainView)->Arg(0)->Arg(470)->Arg(800)->Unit(benchmark::kMicrosecond);

// The same views one column at a time.
void BM_TerrainViewOneColumn(benchmark::State& state) {
  parts::terrain::build_tables();
  parts::terrain::use_vector_steps(false);
  for (auto _ : state) {
    parts::terrain::draw_view(static_cast<int32_t>(state.range(0)));
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
  parts::terrain::use_vector_steps(true);
}
BENCHMARK(BM_TerrainViewOneColumn)->Arg(0)->Arg(470)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
