// audio_sdl2_test.cpp -- the SDL2 sound device with the engine: SDL's dummy driver consumes the
// buffers and the sync position moves on in real time; without any driver the substitute device
// does the same, silently, after one line on stderr.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "music/music.h"
#include "music/music_internal.h"
#include "platform/platform.h"
#include "tests/music/module_builder.h"

namespace {

std::vector<uint8_t> fixture() {
  test::Module m;
  m.samples = {test::saw8(1000, 0, 1000)};
  m.patterns = {test::Pattern{{{0, 0, 0x40, 1}, {16, 1, 0x47, 1}}}};
  return test::build(m);
}

// Plays the fixture for about half a second of wall time and returns the ticks heard.
uint32_t play_half_a_second() {
  std::vector<uint8_t> image = fixture();
  EXPECT_TRUE(music::start_song(image.data(), static_cast<int32_t>(image.size()), 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  uint32_t ticks = music::audible_tick_count();
  uint32_t played = platform::audio_frames_played();
  music::stop_music();
  // 500 ms are 22,050 frames, 25 ticks: allow for a slow machine and the device's latency.
  EXPECT_GT(played, 2000u);
  EXPECT_LT(played, 44100u);
  return ticks;
}

TEST(AudioSdl2, NoDriverFallsBackToTheSubstitute) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  uint32_t ticks = play_half_a_second();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("silently"), std::string::npos) << said;
  EXPECT_GT(ticks, 2u);
  EXPECT_LT(ticks, 50u);
}

TEST(AudioSdl2, DummyDriverPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  uint32_t ticks = play_half_a_second();
  EXPECT_FALSE(platform::audio_substitute());
  EXPECT_GT(ticks, 2u);
  EXPECT_LT(ticks, 50u);
  const char* priority = music::output.priority.load();
  ASSERT_NE(priority, nullptr);
  std::printf("audio thread priority: %s, underruns: %u\n", priority, platform::audio_underruns());
}

}  // namespace
