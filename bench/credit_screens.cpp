// credit_screens.cpp -- the cost of one frame of a credit screen (the picture shifted, the text
// dropped).
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "parts/credit_screens/credit_screens_internal.h"

namespace {

void BM_CreditFrame(benchmark::State& state) {
  parts::credit_screens::prepare_credits();
  parts::credit_screens::draw_credit_text(parts::credit_screens::kCreditTexts[9]);
  for (auto _ : state) {
    parts::credit_screens::draw_credit_frame(40, 57);
    benchmark::DoNotOptimize(host::display.display_memory[64000]);
  }
}
BENCHMARK(BM_CreditFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
