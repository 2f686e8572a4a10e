// vector_city_test.cpp -- the vector city: its shipped scene (loading, every stream frame),
// golden pictures of a few frames, the fades that run whatever the quit flag says, and where
// the flight lands in song 0. (The first frames' goldens are the capture's, in
// tests/scripts/vector_city_capture.sh; to look at the frames, capture row 15 with --png.)
#include <gtest/gtest.h>

#include <vector>

#include "host/display.h"
#include "parts/parts.h"
#include "parts/vector_city/vector_city_internal.h"
#include "platform/headless/headless.h"
#include "tests/parts/vector_util.h"

namespace {

using test::QuitBeforeTheCue;
using test::VectorScenes;

uint64_t presents() { return platform::headless::last_picture().presents; }

}  // namespace

TEST_F(VectorScenes, VectorCitySceneLoadsAndEveryFrameDecodes) {
  test::expect_scene_loads({"U2E", 58, 57, 1801, 7168});
}

// Golden pictures of the city flight, the "s01" stretch among them.
TEST_F(VectorScenes, VectorCityFrames) {
  vector3d::reset_engine();
  ASSERT_EQ(vector3d::load_scene("U2E"), vector3d::LoadResult::ok);
  parts::vector_city::start_view();
  std::vector<uint64_t> h = test::render(
      {600, 1000, 1500}, [](int decoded) { parts::vector_city::draw_frame(2 * decoded); });
  EXPECT_EQ(h, (std::vector<uint64_t>{0xc13838633ba81e0eull, 0x366c56f40d27aed8ull,
                                      0x2581ff901d5752bdull}));
  // The letterbox: colour 255 above the window, 0 below it.
  const uint8_t* mem = host::display.display_memory;
  for (int i = 0; i < 25 * 320; i++) ASSERT_EQ(mem[i], 255);
  for (int i = 175 * 320; i < 200 * 320; i++) ASSERT_EQ(mem[i], 0);
}

// The part still runs its white-out (33), band fade (33) and closing fade (16), ending white in
// 320 x 200.
TEST_F(QuitBeforeTheCue, VectorCityFadesRunAnyway) {
  host::reset_display(320, 400, 0.8f);
  uint64_t before = presents();
  parts::vector_city_part();
  EXPECT_EQ(presents() - before, 82u);
  EXPECT_EQ(host::display.mode_width, 320);
  EXPECT_EQ(host::display.mode_height, 200);
  for (int i = 0; i < 256; i++) EXPECT_EQ(host::display.palette[i], 0x00FCFCFCu) << i;
}

// 33 white-out and 33 band frames, the flight from order 19 on (iterations 0..3602, the stream
// end read in the last), 16 closing frames.
TEST(VectorCityTiming, RunsItsFlightAfterTheCue) {
  test::PresentLog log = test::run_with_music(parts::vector_city_part, 18, 320, 400, 66);
  EXPECT_EQ(log.count, 33u + 33u + 3603u + 16u);
  EXPECT_EQ(log.order, 19);  // the flight's first picture
  EXPECT_EQ(log.row, 0);
}
