// audio_sdl2_test.cpp -- the SDL2 sound device with the engine: SDL's dummy driver consumes the
// buffers and the sync position moves on in real time; without any driver the substitute device
// does the same, silently, after one line on stderr. A device that stops pulling (SDL's pause
// stands in for a sound server that waits) is judged stalled only once it has played steadily,
// and gets the buffers back when it pulls again.
#include <gtest/gtest.h>

#include <SDL.h>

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

// The device SDL plays on (ids start at 2: 1 is the legacy interface's).
SDL_AudioDeviceID playing_device() {
  for (SDL_AudioDeviceID id = 2; id < 64; id++)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  return 0;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Starts the fixture on SDL's dummy driver with stderr captured, lets it play for ms, then
// pauses the device (it stops calling back) and returns it; 0 when none plays.
SDL_AudioDeviceID play_then_pause(int ms) {
  static std::vector<uint8_t> image = fixture();  // the song plays from it until stopped
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(music::start_song(image.data(), static_cast<int32_t>(image.size()), 0));
  sleep_ms(ms);
  SDL_AudioDeviceID device = playing_device();
  if (device) SDL_PauseAudioDevice(device, 1);
  return device;
}

// Like a sound server's start: the first callbacks, then 2 s without one. The position waits
// for the device, and no stall is judged.
TEST(AudioSdl2, AGapAtTheStartIsWaitedFor) {
  SDL_AudioDeviceID device = play_then_pause(50);
  ASSERT_NE(device, 0u);
  uint32_t held = platform::audio_frames_played();
  for (int i = 0; i < 20; i++) {
    sleep_ms(100);
    EXPECT_LE(platform::audio_frames_played(), held + 2048);  // SDL's period at most
  }
  EXPECT_FALSE(platform::audio_substitute());
  SDL_PauseAudioDevice(device, 0);
  sleep_ms(300);
  EXPECT_GT(platform::audio_frames_played(), held + 4410);
  music::stop_music();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("stopped"), std::string::npos) << said;
}

// A device that played steadily and then stops: after a while the substitute goes on in time;
// when the device pulls again it plays the buffers again, and the position never goes back.
TEST(AudioSdl2, AStallEndsWhenTheDevicePullsAgain) {
  SDL_AudioDeviceID device = play_then_pause(1500);
  ASSERT_NE(device, 0u);
  uint32_t last = platform::audio_frames_played();
  for (int i = 0; i < 40 && !platform::audio_substitute(); i++) {
    sleep_ms(100);
    uint32_t now = platform::audio_frames_played();
    EXPECT_GE(now, last);
    last = now;
  }
  ASSERT_TRUE(platform::audio_substitute());
  uint32_t at_stall = platform::audio_frames_played();
  sleep_ms(500);
  EXPECT_GT(platform::audio_frames_played(), at_stall + 11025);  // on in time, silently
  SDL_PauseAudioDevice(device, 0);
  sleep_ms(300);
  uint32_t back = platform::audio_frames_played();
  EXPECT_FALSE(platform::audio_substitute());
  sleep_ms(300);
  EXPECT_GT(platform::audio_frames_played(), back);
  music::stop_music();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the sound device stopped playing"), std::string::npos) << said;
  EXPECT_NE(said.find("the sound device plays again"), std::string::npos) << said;
}

}  // namespace
