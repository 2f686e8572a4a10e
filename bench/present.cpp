// present.cpp -- cost of present_frame's palette conversion per mode and of the software
// presenter at 1920x1080 (fast and plain loop), with a plain 1,024,000-byte memcpy as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/display.h"
#include "present/presenter.h"

namespace {

void fill_display() {
  for (int i = 0; i < host::kDisplayBytes; i++)
    host::display.display_memory[i] = static_cast<uint8_t>(i * 13);
  for (int i = 0; i < 256; i++) host::display.palette[i] = 0x010203u * i;
}

void BM_ConvertMode(benchmark::State& state) {
  fill_display();
  host::reset_display(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0.8f);
  for (auto _ : state) {
    host::convert_frame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_ConvertMode)->Args({320, 200})->Args({320, 400})->Args({640, 350});

void BM_Memcpy1024000(benchmark::State& state) {
  static std::vector<uint8_t> a(1024000, 1), b(1024000);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy1024000);

// A whole 1920x1080 frame of the software presenter in each mode, by its fastest loop (0) and by
// the plain one (1).
void BM_SoftwarePresent1080p(benchmark::State& state) {
  int mode_w = static_cast<int>(state.range(0)), mode_h = static_cast<int>(state.range(1));
  fill_display();
  host::reset_display(mode_w, mode_h, 0.8f);
  host::convert_frame();
  static std::vector<uint32_t> out(1920 * 1080);
  present::set_software_present_plain(state.range(2) != 0);
  for (auto _ : state) {
    present::software_present(host::display.colour_image, mode_w, mode_h, 0.8f, out.data(), 1920,
                              1080);
    benchmark::ClobberMemory();
  }
  present::set_software_present_plain(false);
}
BENCHMARK(BM_SoftwarePresent1080p)
    ->ArgNames({"mode_w", "mode_h", "plain"})
    ->Args({320, 200, 0})
    ->Args({320, 400, 0})
    ->Args({640, 350, 0})
    ->Args({320, 200, 1})
    ->Args({320, 400, 1})
    ->Args({640, 350, 1});

}  // namespace

BENCHMARK_MAIN();
