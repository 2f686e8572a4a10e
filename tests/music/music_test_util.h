// music_test_util.h -- shared steps of the music tests: load a built module offline, tick.
#pragma once
#include <vector>

#include "music/music_internal.h"
#include "tests/music/module_builder.h"

namespace test {

// Loads the module without device or thread (the caller ticks and mixes by hand).
inline bool load(const Module& m, int start_order = 0) {
  std::vector<uint8_t> image = build(m);
  return music::start_song_offline(image.data(), static_cast<int32_t>(image.size()), start_order);
}

inline void ticks(int n) {
  for (int i = 0; i < n; i++) music::player_tick();
}

// A module with one 8-bit looped sample (instrument 1) and the events given in pattern 0.
inline Module one_pattern(std::vector<Event> events, uint8_t speed = 6) {
  Module m;
  m.speed = speed;
  m.samples = {saw8(1000, 0, 1000)};
  m.samples[0].volume = 40;
  m.patterns = {Pattern{events}};
  return m;
}

}  // namespace test
