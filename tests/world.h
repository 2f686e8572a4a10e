// world.h -- the one reset of everything a test can leave behind in the host: no song, the
// headless backend at program start (virtual clock 0, no hooks or sinks, device available), the
// pacer forgotten, no present hook, the command-line flags and quit_flag at their defaults, the
// built-in files registered, and a display all zero (memory, palette, port) in the given mode.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "assets/assets.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "platform/headless/headless.h"

namespace test {

inline void reset_world(int width = 320, int height = 200, float blend = 0.8f) {
  music::stop_music();
  platform::headless::reset();
  platform::headless::set_frame_hook(nullptr);
  host::reset_pacer();
  host::set_present_hook(nullptr);
  host::quit_flag = false;
  assets::register_builtin_files();
  host::DisplayState& d = host::display;
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  std::memset(d.palette, 0, sizeof d.palette);
  d.display_start = 0;
  host::dac_set_write_index(0);
  host::dac_set_read_index(0);
  host::reset_display(width, height, blend);
}

// A fresh world for the length of a scope (a test body or a helper that runs a part).
struct World {
  explicit World(int width = 320, int height = 200, float blend = 0.8f) {
    reset_world(width, height, blend);
  }
  ~World() { reset_world(); }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
};

// The same as a fixture: a fresh world before each test and after it.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_world(); }
  void TearDown() override { reset_world(); }
};

}  // namespace test
