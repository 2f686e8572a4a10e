// polyhedra.cpp -- the cost of row 4's scene frames (choreography step, transform, toggle list
// and painter) and of row 5's tunnel frames; the toggles and rewritten pixels of every scene
// frame against a full redraw of 64,000 pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/display.h"
#include "parts/dot_tunnel/dot_tunnel_internal.h"
#include "parts/polyhedra/polyhedra_internal.h"

namespace {

namespace poly = parts::polyhedra;
namespace tunnel = parts::dot_tunnel;

constexpr int32_t kSceneSteps = 2152;  // the scene's length in the demo (13/49)

// The scene as the part sets it up (the board at rest as the background), at step 0.
void start_scene() {
  poly::reset_renderer();
  poly::start_choreography();
  std::memset(host::display.display_memory, 0, 64000);
  poly::run_board_drop();
  poly::set_up_scene();
  std::memcpy(poly::state.working_palette, poly::state.base_palette, 48);
}

// One scene frame as the part runs it: a step, then its render against the previous frame.
void scene_frame() {
  poly::choreography_step();
  poly::render_scene();
}

// Snapshot of everything a scene frame reads and writes.
struct SceneSnapshot {
  poly::PolyhedraState state;
  poly::TranslucentState renderer;
  poly::ColourSlots slots;
  uint8_t display[64000];
};
SceneSnapshot scene_snapshot;

void save_scene() {
  scene_snapshot.state = poly::state;
  std::memcpy(&scene_snapshot.renderer, &poly::renderer, sizeof poly::renderer);
  scene_snapshot.slots = poly::colour_slots;
  std::memcpy(scene_snapshot.display, host::display.display_memory, 64000);
}
void restore_scene() {
  poly::state = scene_snapshot.state;
  std::memcpy(&poly::renderer, &scene_snapshot.renderer, sizeof poly::renderer);
  poly::colour_slots = scene_snapshot.slots;
  std::memcpy(host::display.display_memory, scene_snapshot.display, 64000);
  poly::renderer.base_palette = poly::state.base_palette;
}

// Scene frame number `step`, drawn again and again from the state just before it.
void BM_SceneFrame(benchmark::State& bench) {
  start_scene();
  for (int32_t s = 1; s < bench.range(0); s++) scene_frame();
  save_scene();
  for (auto _ : bench) {
    bench.PauseTiming();
    restore_scene();
    bench.ResumeTiming();
    scene_frame();
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
  bench.counters["toggles"] = poly::renderer.toggle_count;
  bench.counters["painted"] = poly::renderer.painted_pixels;
}
// The heaviest frames (found by BM_SceneWhole): the most toggles (step 1,825, A rising out of
// B as B starts to spiral away) and the most rewritten pixels (1,801, the rise begins); B at
// full size around A, wobbling; A squashed on the floor at its first bounce.
BENCHMARK(BM_SceneFrame)->Arg(1825)->Arg(1801)->Arg(1160)->Arg(150)->Unit(benchmark::kMicrosecond);

// The whole scene, frame by frame: mean time, and the slowest frame with its step; toggles and
// rewritten pixels per frame (mean and maximum) against a full redraw.
void BM_SceneWhole(benchmark::State& bench) {
  double slowest_us = 0, slowest_step = 0;
  int64_t toggles = 0, painted = 0, toggles_max = 0, painted_max = 0;
  int32_t toggles_max_step = 0, painted_max_step = 0;
  for (auto _ : bench) {
    start_scene();
    toggles = painted = toggles_max = painted_max = 0;
    for (int32_t s = 1; s <= kSceneSteps; s++) {
      auto t0 = std::chrono::steady_clock::now();
      scene_frame();
      double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (us > slowest_us) slowest_us = us, slowest_step = s;
      toggles += poly::renderer.toggle_count;
      painted += poly::renderer.painted_pixels;
      if (poly::renderer.toggle_count > toggles_max)
        toggles_max = poly::renderer.toggle_count, toggles_max_step = s;
      if (poly::renderer.painted_pixels > painted_max)
        painted_max = poly::renderer.painted_pixels, painted_max_step = s;
    }
  }
  bench.SetItemsProcessed(bench.iterations() * kSceneSteps);
  bench.counters["slowest_us"] = slowest_us;
  bench.counters["slowest_step"] = slowest_step;
  bench.counters["toggles_mean"] = static_cast<double>(toggles) / kSceneSteps;
  bench.counters["toggles_max"] = static_cast<double>(toggles_max);
  bench.counters["toggles_max_step"] = toggles_max_step;
  bench.counters["painted_max_step"] = painted_max_step;
  bench.counters["painted_mean"] = static_cast<double>(painted) / kSceneSteps;
  bench.counters["painted_max"] = static_cast<double>(painted_max);
  bench.counters["full_redraw"] = 64000;
}
BENCHMARK(BM_SceneWhole)->Unit(benchmark::kMillisecond);

// A tunnel frame (erase, draw, advance) at tick `tick`, from the state just before it.
tunnel::DotTunnelState tunnel_snapshot;
uint8_t tunnel_display[64000];

void BM_TunnelFrame(benchmark::State& bench) {
  std::memset(host::display.display_memory, 0, 64000);
  tunnel::start_tunnel();
  for (int64_t t = 0; t < bench.range(0); t++) {
    tunnel::draw_rings();
    tunnel::advance_tick();
  }
  tunnel_snapshot = tunnel::state;
  std::memcpy(tunnel_display, host::display.display_memory, 64000);
  for (auto _ : bench) {
    bench.PauseTiming();
    tunnel::state = tunnel_snapshot;
    std::memcpy(host::display.display_memory, tunnel_display, 64000);
    bench.ResumeTiming();
    tunnel::draw_rings();
    tunnel::advance_tick();
    benchmark::DoNotOptimize(host::display.display_memory[32000]);
  }
}
// Every depth is drawn from tick 100 to 958, so the cost is nearly flat; three points on it.
BENCHMARK(BM_TunnelFrame)->Arg(300)->Arg(700)->Arg(950)->Unit(benchmark::kMicrosecond);

// The whole tunnel, 1,060 frames: mean time and the slowest frame.
void BM_TunnelWhole(benchmark::State& bench) {
  double slowest_us = 0, slowest_tick = 0;
  for (auto _ : bench) {
    std::memset(host::display.display_memory, 0, 64000);
    tunnel::start_tunnel();
    for (int32_t t = 0; t < tunnel::kFrames; t++) {
      auto t0 = std::chrono::steady_clock::now();
      tunnel::draw_rings();
      tunnel::advance_tick();
      double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (us > slowest_us) slowest_us = us, slowest_tick = t;
    }
  }
  bench.SetItemsProcessed(bench.iterations() * tunnel::kFrames);
  bench.counters["slowest_us"] = slowest_us;
  bench.counters["slowest_tick"] = slowest_tick;
}
BENCHMARK(BM_TunnelWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
