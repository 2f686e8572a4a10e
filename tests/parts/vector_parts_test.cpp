// vector_parts_test.cpp -- rows 1 and 15 as the sequencer runs them: a quit during the music
// wait, and the fixed steps that run whatever the quit flag says.
#include <gtest/gtest.h>

#include "assets/assets.h"
#include "host/display.h"
#include "host/host.h"
#include "host/presenter.h"
#include "music/music.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

namespace {

class VectorParts : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    host::quit_flag = true;  // as if Escape came before the music cue
  }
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

// ---- with the music playing: where the parts land

namespace {

// What the presents of one part run saw: how many, and the audible position at present
// number `watch` (0 = the first).
struct PresentLog {
  uint64_t count, watch;
  uint16_t order;
  uint8_t row;
};
PresentLog present_log;

void log_present() {
  if (present_log.count++ == present_log.watch) {
    present_log.order = music::audible_order();
    present_log.row = music::audible_row();
  }
}

// Starts song 0 at start_order, runs the part, returns its presents.
PresentLog run_with_music(void (*part)(), int start_order, int width, int height, uint64_t watch) {
  test::World world(width, height);
  present_log = {};
  present_log.watch = watch;
  music::SongImage song = music::song_image(0);
  EXPECT_TRUE(music::start_song(song.bytes, song.size, start_order));
  host::set_present_hook(log_present);
  part();
  return present_log;
}

}  // namespace

// Row 1 waits for order > 10 and row > 46 in one poll, then presents its 522 frames.
TEST(VectorPartTiming, VectorARunsItsFramesAfterTheCue) {
  PresentLog log = run_with_music(parts::vector_a_part, 12, 320, 200, 0);
  EXPECT_EQ(log.count, 522u);
  EXPECT_EQ(log.order, 12);
  EXPECT_GT(log.row, 46);
}

// Row 15: 33 white-out and 33 band frames, the flight from order 19 on (iterations 0..3602,
// the stream end read in the last), 16 closing frames.
TEST(VectorPartTiming, VectorCityRunsItsFlightAfterTheCue) {
  PresentLog log = run_with_music(parts::vector_city_part, 18, 320, 400, 66);
  EXPECT_EQ(log.count, 33u + 33u + 3603u + 16u);
  EXPECT_EQ(log.order, 19);  // the flight's first picture
  EXPECT_EQ(log.row, 0);
}
