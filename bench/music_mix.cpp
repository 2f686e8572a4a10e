// music_mix.cpp -- mixing plus ticking throughput of the music engine, in seconds of audio per
// CPU second on one core: a dense 8-channel module (speed 6 / tempo 125 and speed 3 / tempo 130)
// and 32 voices all playing looped 16-bit samples.
#include <benchmark/benchmark.h>

#include <vector>

#include "music/music.h"
#include "music/music_internal.h"
#include "tests/music/module_builder.h"

namespace {

// Eight channels busy on every row: looped 8-bit instruments, a new note every other row,
// slides, vibrato and arpeggio in between, as a dense tracker song has.
std::vector<uint8_t> dense_module(uint8_t speed, uint8_t tempo) {
  test::Module m;
  m.speed = speed;
  m.tempo = tempo;
  for (int i = 0; i < 8; i++)
    m.samples.push_back(test::saw8(4000 + 1500 * i, 600 + 100 * i, 3500 + 1500 * i));
  test::Pattern p;
  const uint8_t commands[4][2] = {{4, 0x01}, {8, 0x34}, {10, 0x47}, {0, 0}};
  for (int r = 0; r < 64; r++) {
    for (int k = 0; k < 8; k++) {
      test::Event e{r, k};
      if ((r + k) % 2 == 0) {
        e.note = static_cast<uint8_t>(0x30 + 0x10 * (k % 3) + (r * 5 + k) % 12);
        e.instrument = static_cast<uint8_t>(1 + k);
      }
      e.command = commands[(r / 2 + k) % 4][0];
      e.info = commands[(r / 2 + k) % 4][1];
      p.events.push_back(e);
    }
  }
  m.patterns = {p};
  m.orders = {0};
  return test::build(m);
}

// 32 channels each holding a looped 16-bit note.
std::vector<uint8_t> voices32_module() {
  test::Module m;
  for (int k = 0; k < 32; k++) m.channel_settings[k] = static_cast<uint8_t>(k % 16);
  std::vector<int16_t> wave(6000);
  for (size_t i = 0; i < wave.size(); i++)
    wave[i] = static_cast<int16_t>((i * 2654435761u >> 16) % 20000 - 10000);
  test::Sample s = test::sample16(wave);
  s.loop_begin = 1000;
  s.loop_end = 6000;
  s.flags |= 1;
  m.samples = {s};
  test::Pattern p;
  for (int k = 0; k < 32; k++)
    p.events.push_back({0, k, static_cast<uint8_t>(0x30 + 0x10 * (k % 3) + k % 12), 1});
  m.patterns = {p};
  return test::build(m);
}

void render(benchmark::State& state, const std::vector<uint8_t>& image) {
  if (!music::start_song_offline(image.data(), static_cast<int32_t>(image.size()), 0)) {
    state.SkipWithError("module did not load");
    return;
  }
  static int16_t buffer[2 * music::kBufferFrames];
  constexpr uint32_t kBuffers = 108;  // about 10 s of audio per iteration
  for (auto _ : state) {
    for (uint32_t b = 0; b < kBuffers; b++) music::render_frames(buffer, music::kBufferFrames);
    benchmark::DoNotOptimize(buffer);
  }
  double seconds =
      static_cast<double>(state.iterations()) * kBuffers * music::kBufferFrames / music::kMixRate;
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
  music::stop_music();
}

void BM_Dense8Speed6Tempo125(benchmark::State& state) { render(state, dense_module(6, 125)); }
void BM_Dense8Speed3Tempo130(benchmark::State& state) { render(state, dense_module(3, 130)); }
void BM_Voices32Looped16Bit(benchmark::State& state) { render(state, voices32_module()); }
// The built-in songs as the forge wrote them.
void BM_BuiltInSong(benchmark::State& state) {
  music::SongImage s = music::song_image(static_cast<int>(state.range(0)));
  render(state, std::vector<uint8_t>(s.bytes, s.bytes + s.size));
}
// The same without the AVX2 loops (CPUs without AVX2).
void BM_Dense8Speed6Tempo125Plain(benchmark::State& state) {
  bool fast = music::mix_with_avx2;
  music::mix_with_avx2 = false;
  render(state, dense_module(6, 125));
  music::mix_with_avx2 = fast;
}
void BM_Voices32Looped16BitPlain(benchmark::State& state) {
  bool fast = music::mix_with_avx2;
  music::mix_with_avx2 = false;
  render(state, voices32_module());
  music::mix_with_avx2 = fast;
}

BENCHMARK(BM_Dense8Speed6Tempo125)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dense8Speed3Tempo130)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voices32Looped16Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltInSong)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dense8Speed6Tempo125Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voices32Looped16BitPlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
