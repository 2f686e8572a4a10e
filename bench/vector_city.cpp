// vector_city.cpp -- the cost of drawing the city flight's heaviest frames (found by timing
// every frame once), and of a whole pass over the stream.
#include <benchmark/benchmark.h>

#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "parts/vector_city/vector_city_internal.h"
#include "vector3d/vector3d.h"

namespace {

// Loads the city and runs the stream to decoded frame `frame`.
void city_at(int frame) {
  vector3d::reset_engine();
  vector3d::load_scene("U2E");
  parts::vector_city::start_view();
  for (int i = 0; i < frame; i++) vector3d::apply_frame();
}

// One scene picture at a fixed stream frame, drawn again and again.
void BM_CityFrame(benchmark::State& state) {
  assets::register_builtin_files();
  city_at(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    parts::vector_city::draw_frame(static_cast<int32_t>(2 * state.range(0)));
    benchmark::DoNotOptimize(host::display.display_memory[64000 / 2]);
  }
}
// The heaviest frames of the flight (the skyline on the approach), the airship, the spire.
BENCHMARK(BM_CityFrame)
    ->Arg(181)
    ->Arg(209)
    ->Arg(273)
    ->Arg(1000)
    ->Arg(1400)
    ->Unit(benchmark::kMicrosecond);

// Every frame of the flight, decoded and drawn: the mean per frame.
void BM_CityFlight(benchmark::State& state) {
  assets::register_builtin_files();
  for (auto _ : state) {
    city_at(0);
    for (int f = 1; f <= 1801; f++) {
      vector3d::apply_frame();
      parts::vector_city::draw_frame(2 * f);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1801);
}
BENCHMARK(BM_CityFlight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
