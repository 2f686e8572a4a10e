// vector_parts_test.cpp -- rows 1 and 15 as the sequencer runs them: a quit during the music
// wait, and the fixed steps that run whatever the quit flag says.
#include <gtest/gtest.h>

#include "assets/assets.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"

namespace {

class VectorParts : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::reset();
    host::reset_pacer();
    assets::register_builtin_files();
    host::quit_flag = true;  // as if Escape came before the music cue
  }
  void TearDown() override { host::quit_flag = false; }
};

uint64_t presents() { return platform::headless::last_picture().presents; }

}  // namespace

// Row 1 returns from its music wait without presenting anything.
TEST_F(VectorParts, VectorAQuitDuringTheWaitPresentsNothing) {
  host::reset_display(320, 200, 0.8f);
  uint64_t before = presents();
  parts::vector_a_part();
  EXPECT_EQ(presents() - before, 0u);
}

// Row 15 still runs its white-out (33), band fade (33) and closing fade (16), ending white in
// 320 x 200.
TEST_F(VectorParts, VectorCityFadesRunDespiteQuit) {
  host::reset_display(320, 400, 0.8f);
  uint64_t before = presents();
  parts::vector_city_part();
  EXPECT_EQ(presents() - before, 82u);
  EXPECT_EQ(host::display.mode_width, 320);
  EXPECT_EQ(host::display.mode_height, 200);
  for (int i = 0; i < 256; i++) EXPECT_EQ(host::display.palette[i], 0x00FCFCFCu) << i;
}
