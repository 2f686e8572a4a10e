// vector_a_test.cpp -- the vector scene over a picture: its shipped scene (loading, every stream
// frame), golden pictures of a few frames, a quit during the music wait, and where its frames
// land in song 0. (The first frames' goldens are the capture's, in
// tests/scripts/vector_a_capture.sh; to look at the frames, capture row 1 with --png.)
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "host/display.h"
#include "parts/parts.h"
#include "parts/vector_a/vector_a_internal.h"
#include "platform/headless/headless.h"
#include "tests/parts/vector_util.h"

namespace {

using test::QuitBeforeTheCue;
using test::VectorScenes;

uint64_t presents() { return platform::headless::last_picture().presents; }

}  // namespace

TEST_F(VectorScenes, VectorASceneLoadsAndEveryFrameDecodes) {
  test::expect_scene_loads({"U2A", 6, 5, 521, 8704});
}

// Golden pictures of the shot (background, scene, letterbox).
TEST_F(VectorScenes, VectorAFrames) {
  ASSERT_TRUE(parts::vector_a::set_up());
  parts::vector_a::start_view();
  std::vector<uint64_t> h = test::render({150, 520}, [](int) { parts::vector_a::draw_frame(); });
  EXPECT_EQ(h, (std::vector<uint64_t>{0x129c8aef037e24b1ull, 0xf6b423131a712a4dull}));
  // Rows 0..24 and 175..199 are the background's alone.
  data::Blob picture = DATA_BLOB(vector_a_background_bin);
  EXPECT_EQ(std::memcmp(host::display.display_memory, picture.bytes, 25 * 320), 0);
  EXPECT_EQ(
      std::memcmp(host::display.display_memory + 175 * 320, picture.bytes + 175 * 320, 25 * 320),
      0);
}

// The part returns from its music wait without presenting anything.
TEST_F(QuitBeforeTheCue, VectorAPresentsNothing) {
  host::reset_display(320, 200, 0.8f);
  uint64_t before = presents();
  parts::vector_a_part();
  EXPECT_EQ(presents() - before, 0u);
}

// The part waits for order > 10 and row > 46 in one poll, then presents its 522 frames.
TEST(VectorATiming, RunsItsFramesAfterTheCue) {
  test::PresentLog log = test::run_with_music(parts::vector_a_part, 12, 320, 200, 0);
  EXPECT_EQ(log.count, 522u);
  EXPECT_EQ(log.order, 12);
  EXPECT_GT(log.row, 46);
}
