// mixer_test.cpp -- the mixer: the worked example, interpolation, clipping, the end of unlooped
// and looped voices, held voices, silence while muted, and the stretch loop against a plain
// per-frame reference.
#include <gtest/gtest.h>

#include <random>

#include "tests/music/music_test_util.h"

namespace {

using music::mixer;
using music::voices;

// Loads a module whose instrument i is samples[i], so that voice_setup has real blocks to use.
void load_samples(std::vector<test::Sample> samples) {
  test::Module m;
  m.samples = std::move(samples);
  ASSERT_TRUE(test::load(m));
}

// Voice k plays slot i from position with the given step and volumes.
void play(int k, int i, uint32_t position, uint32_t step, int32_t left, int32_t right) {
  music::MixerVoice& v = voices[k];
  v.sample = &music::song.samples[i];
  music::voice_setup(v);
  v.position = position;
  v.fraction = 0;
  v.step = step;
  v.step_reciprocal = step ? 0xFFFFFFFFu / step : 0xFFFFFFFFu;
  v.left_volume = left;
  v.right_volume = right;
}

TEST(Mixer, WorkedExample) {
  load_samples({test::sample16(std::vector<int16_t>(3000, 10000))});
  // Volume 63, global volume 64, pan 0.
  play(0, 0, 10, 65536, 63 * 64 * 256 * 255, 0);
  EXPECT_EQ(voices[0].left_volume, 263208960);
  int16_t out[2 * 64];
  music::mix(out, 64);
  for (int i = 0; i < 64; i++) {
    EXPECT_EQ(mixer.left[i], 2510156);
    EXPECT_GE(out[2 * i], 2756);
    EXPECT_LE(out[2 * i], 2758);
    EXPECT_GE(out[2 * i + 1], -1);
    EXPECT_LE(out[2 * i + 1], 0);
  }
}

TEST(Mixer, InterpolatesBothWidths) {
  load_samples({test::sample8({10, 20, 30, 40, 50}), test::sample16({10, 20, 30, 40, 50})});
  // Half-way between samples 1 and 2: weights -1,024, 9,216, 9,216, -1,024; the sum is 409,600.
  play(0, 0, 1, 0, 1 << 24, 0);
  voices[0].fraction = 0x8000;
  play(1, 1, 1, 0, 0, 1 << 24);
  voices[1].fraction = 0x8000;
  int16_t out[2 * 4];
  music::mix(out, 4);
  EXPECT_EQ(mixer.left[0], 4096 * (409600 / 64) >> 8);
  EXPECT_EQ(mixer.right[0], 4096 * (409600 / 16384) >> 8);
  EXPECT_EQ(mixer.left[3], mixer.left[0]);  // step 0 holds the value
  EXPECT_EQ(voices[0].position, 1u);
}

TEST(Mixer, ClipsAtFullScale) {
  load_samples({test::sample16(std::vector<int16_t>(3000, 32767)),
                test::sample16(std::vector<int16_t>(3000, -32768))});
  // One full-scale voice at full volume gives about 9,036: four of them clip.
  for (int k = 0; k < 4; k++) play(k, 0, 0, 65536, 263208960, 0);
  for (int k = 4; k < 8; k++) play(k, 1, 0, 65536, 0, 263208960);
  int16_t out[2 * 16];
  music::mix(out, 16);
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(out[2 * i], 32767);
    EXPECT_EQ(out[2 * i + 1], -32768);
  }
}

TEST(Mixer, UnloopedVoiceEnds32SamplesIntoTheTail) {
  load_samples({test::sample16(std::vector<int16_t>(100, 1000))});
  play(0, 0, 0, 65536, 1 << 28, 1 << 28);
  int16_t out[2 * 200];
  music::mix(out, 200);
  EXPECT_EQ(voices[0].mix_routine, music::MixRoutine::none);
  EXPECT_EQ(voices[0].position, 132u);
  EXPECT_NE(mixer.left[99], 0);
  for (int i = 132; i < 200; i++) EXPECT_EQ(mixer.left[i], 0);
  music::mix(out, 200);
  EXPECT_EQ(voices[0].position, 132u);  // not advanced any further
}

TEST(Mixer, LoopedVoiceWraps) {
  test::Sample s = test::saw8(1100, 500, 1100);  // a loop of 600: not extended
  load_samples({s});
  play(0, 0, 1099, 6 * 65536, 1 << 24, 0);
  EXPECT_EQ(voices[0].end, 1100u);
  EXPECT_EQ(voices[0].loop_length, 600u);
  int16_t out[2];
  music::mix(out, 1);
  EXPECT_EQ(voices[0].position, 505u);
  EXPECT_EQ(voices[0].mix_routine, music::MixRoutine::bits8_loop);
}

TEST(Mixer, SilentVoiceOnlyAdvances) {
  load_samples({test::saw8(1100, 500, 1100)});
  play(0, 0, 100, 3 * 65536 + 0x8000, 0, 0);
  int16_t out[2 * 400];
  music::mix(out, 400);
  EXPECT_EQ(voices[0].position, 100u + 1400u - 600u);
  EXPECT_EQ(voices[0].fraction, 0u);
  for (int i = 0; i < 400; i++) EXPECT_EQ(mixer.left[i], 0);
}

TEST(Mixer, MutedIsExactSilence) {
  load_samples({test::sample16(std::vector<int16_t>(3000, 10000))});
  play(0, 0, 10, 65536, 263208960, 263208960);
  music::output.muted.store(true);
  int16_t out[2 * 64];
  std::fill(out, out + 128, int16_t{7});
  music::mix(out, 64);
  music::output.muted.store(false);
  for (int16_t s : out) EXPECT_EQ(s, 0);
  EXPECT_EQ(voices[0].position, 10u);
}

// The stretch loop gives what a plain loop with a bounds test per frame gives (AVX2 loops and
// plain loops alike).
TEST(Mixer, StretchesMatchAPerFrameReference) {
  bool fast = music::mix_with_avx2;
  std::vector<int16_t> wave(1500);
  for (size_t i = 0; i < wave.size(); i++)
    wave[i] = static_cast<int16_t>((i * 7919) % 60000 - 30000);
  test::Sample looped16 = test::sample16(wave);
  looped16.loop_begin = 300;
  looped16.loop_end = 1400;
  looped16.flags |= 1;
  load_samples({test::saw8(3000, 0, 0), test::saw8(2000, 700, 1900), test::saw8(900, 100, 107),
                test::sample16(wave), looped16});
  std::mt19937 rng(7);
  for (int round = 0; round < 400; round++) {
    int slot = static_cast<int>(rng() % 5);
    const music::SampleSlot& s = music::song.samples[slot];
    // Steps below one, three and six samples a frame: each path of the stretch loop.
    uint32_t step = rng() % ((round % 3 + 1) * 2 * 65536) + 1;
    uint32_t start = rng() % (s.length + 40);
    uint32_t frames = rng() % 4096 + 1;
    music::mix_with_avx2 = fast && round % 4 != 3;
    play(0, slot, start, step, static_cast<int32_t>(rng() % (1u << 28)), -(1 << 27));
    voices[0].fraction = rng() & 0xFFFF;
    music::MixerVoice ref = voices[0];
    if (ref.position >= ref.end) ref.mix_routine = music::MixRoutine::none;  // skipped, not moved
    std::vector<int16_t> out(2 * frames);
    music::mix(out.data(), frames);
    // Reference.
    for (uint32_t i = 0; i < frames; i++) {
      int32_t expect_left = 0;
      if (ref.mix_routine != music::MixRoutine::none) {
        if (ref.position >= ref.end) {
          if (ref.looped) {
            while (ref.position >= ref.end) ref.position -= ref.loop_length;
          } else {
            ref.mix_routine = music::MixRoutine::none;
          }
        }
      }
      if (ref.mix_routine != music::MixRoutine::none) {
        const int16_t* w = music::cubic_table.w[ref.fraction >> 8];
        int32_t sum = 0;
        for (int t = 0; t < 4; t++) {
          int64_t j = static_cast<int64_t>(ref.position) - 1 + t;
          int32_t v = (s.flags & 4) ? static_cast<int16_t>(s.data[2 * j] | s.data[2 * j + 1] << 8)
                                    : static_cast<int8_t>(s.data[j]);
          sum += w[t] * v;
        }
        int32_t u = (s.flags & 4) ? (sum >> 2) & ~0xFFF : (sum * 64) & ~0xFFF;
        expect_left = static_cast<int32_t>((static_cast<int64_t>(u) * ref.left_volume) >> 32);
        uint64_t t = ref.fraction + static_cast<uint64_t>(ref.step);
        ref.position += static_cast<uint32_t>(t >> 16);
        ref.fraction = t & 0xFFFF;
      }
      ASSERT_EQ(mixer.left[i], expect_left) << "round " << round << " frame " << i;
    }
  }
  music::mix_with_avx2 = fast;
}

}  // namespace
