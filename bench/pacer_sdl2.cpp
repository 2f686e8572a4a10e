// pacer_sdl2.cpp -- the frame pacer on the real clock: how late each tick is taken (p50, p99,
// worst, in microseconds) and how much of a core the waiting thread burns, over N ticks
// (default 4,200: one minute). Run alone on a quiet machine; numbers under load are wider.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "host/host.h"
#include "platform/platform.h"

namespace {

uint64_t thread_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

constexpr uint64_t kTickNs = 14285715;

void BM_PacerLateness(benchmark::State& state) {
  const int ticks = static_cast<int>(state.range(0));
  std::vector<double> late_us(static_cast<size_t>(ticks));
  double cpu_per_s = 0;
  for (auto _ : state) {
    host::reset_pacer();
    host::wait_frame();
    uint64_t prev = platform::clock_ns();
    uint64_t cpu0 = thread_cpu_ns(), wall0 = prev;
    for (int i = 0; i < ticks; i++) {
      host::wait_frame();
      uint64_t now = platform::clock_ns();
      late_us[static_cast<size_t>(i)] =
          (static_cast<double>(now) - static_cast<double>(prev) - kTickNs) / 1000.0;
      prev = now;
    }
    cpu_per_s = static_cast<double>(thread_cpu_ns() - cpu0) / static_cast<double>(prev - wall0);
  }
  std::sort(late_us.begin(), late_us.end());
  auto at = [&](double q) { return late_us[static_cast<size_t>(q * (ticks - 1))]; };
  state.counters["late_p50_us"] = at(0.5);
  state.counters["late_p99_us"] = at(0.99);
  state.counters["late_max_us"] = late_us.back();
  state.counters["cpu_per_wall_s"] = cpu_per_s;
}
BENCHMARK(BM_PacerLateness)->Arg(4200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
