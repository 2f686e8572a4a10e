// opening_intro_timing_test.cpp -- the whole intro against a scripted position mark (the marks
// of song 0 as a capture hears them): title pages start on marks 1 and 2 and page 3 right after
// page 2, the credits stamp pages 0-3 on marks 5-8, the empty page 4 comes, and the
// "BUG BUG BUG" page never does.
#include <gtest/gtest.h>

#include <vector>

#include "host/display.h"
#include "host/host.h"
#include "host/presenter.h"
#include "music/music.h"
#include "parts/intro/intro_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

namespace {

using namespace parts::intro;

// Frames (70 Hz) from which marks 1..10 hold, as heard in a capture of song 0 from order 0.
const int64_t kMarkFrames[10] = {1083, 1620, 2015, 2553, 3090, 3628, 4166, 4703, 4846, 6996};

int64_t frame_now() {
  return static_cast<int64_t>(platform::headless::now_ns() * 70 / 1000000000ull);
}

const int64_t* mark_frames = kMarkFrames;  // the script in use

uint16_t scripted_mark() {
  uint16_t m = 0;
  for (int i = 0; i < 10; i++)
    if (frame_now() >= mark_frames[i]) m = static_cast<uint16_t>(i + 1);
  return m;
}

struct Seen {
  std::vector<int64_t> title_starts;  // frames where a title page's white becomes visible
  std::vector<int64_t> stamps;        // frames where a credits page's list was built
  std::vector<int> stamp_pairs;
  int max_page_index = 0;
  bool title_lit = false;
  uint16_t list_head = 0;
  int64_t landscape_visible = -1;
};
Seen seen;

// Watches every presented frame.
void watch() {
  const host::DisplayState& d = host::display;
  int64_t f = frame_now();
  bool landscape = (d.palette[40] & 0xFFFFFF) != 0;
  bool lit = !landscape && (d.palette[192] & 0xFFFFFF) != 0;
  if (lit && !seen.title_lit) seen.title_starts.push_back(f);
  seen.title_lit = lit;
  if (landscape && seen.landscape_visible < 0) seen.landscape_visible = f;
  if (intro.page_index > seen.max_page_index) seen.max_page_index = intro.page_index;
  uint16_t head =
      intro.xor_list[0] ^ intro.xor_list[1] ^ static_cast<uint16_t>(intro.xor_list[2] * 3);
  if (head != seen.list_head && intro.page_index > 0) {
    int pairs = 0;
    while (intro.xor_list[2 * pairs] != kXorEnd) pairs++;
    seen.stamps.push_back(f);
    seen.stamp_pairs.push_back(pairs);
  }
  seen.list_head = head;
}

// Runs the whole intro against a mark script; returns the frame at which it returned.
int64_t run_intro(const int64_t* marks) {
  test::World world(320, 400, 1.0f);
  seen = Seen{};
  mark_frames = marks;
  mark_query = scripted_mark;
  host::set_present_hook(watch);
  parts::intro_part();
  mark_query = music::position_mark;
  return frame_now();
}

TEST(OpeningIntroTiming, PagesFollowThePositionMarks) {
  int64_t end = run_intro(kMarkFrames);
  // Title pages: each is seen two frames into its crossfade; page 3's mark has passed by the
  // time page 2 is over (428 frames), so it follows at once.
  ASSERT_EQ(seen.title_starts.size(), 3u);
  EXPECT_GE(seen.title_starts[0] - kMarkFrames[0], 1);
  EXPECT_LE(seen.title_starts[0] - kMarkFrames[0], 4);
  EXPECT_GE(seen.title_starts[1] - kMarkFrames[1], 1);
  EXPECT_LE(seen.title_starts[1] - kMarkFrames[1], 4);
  EXPECT_EQ(seen.title_starts[2] - seen.title_starts[1], 428);
  EXPECT_GE(seen.landscape_visible, kMarkFrames[3]);
  // Credits pages 0-3 are stamped on marks 5-8, within two scroll steps (even positions only);
  // page 4 is the empty one, and no sixth page ("BUG BUG BUG") ever begins.
  ASSERT_EQ(seen.stamps.size(), 5u);
  for (int k = 0; k < 4; k++) {
    EXPECT_GE(seen.stamps[static_cast<size_t>(k)], kMarkFrames[4 + k]) << k;
    EXPECT_LE(seen.stamps[static_cast<size_t>(k)], kMarkFrames[4 + k] + 19) << k;
    EXPECT_GT(seen.stamp_pairs[static_cast<size_t>(k)], 0) << k;
  }
  EXPECT_EQ(seen.stamp_pairs[4], 0);
  EXPECT_EQ(seen.max_page_index, 5);
  // The end is fixed by the scroll: 135 frames of fade-in, 304 pixels at 9 frames, the last
  // step and the 64-frame crossfade of the text still up; the first of them is presented on
  // mark 4's own frame, as the wait for it runs free.
  EXPECT_EQ(intro.scroll_pos, 321);
  EXPECT_GT(intro.page_timer, 7);
  EXPECT_GE(end - kMarkFrames[3], 135 + 304 * 9 + 9 + 64 - 1);
  EXPECT_LE(end - kMarkFrames[3], 135 + 304 * 9 + 9 + 64 + 1);
}

TEST(OpeningIntroTiming, MarksFarAheadBringTheTimingErrorPageAndLateOnesSkipTheStamp) {
  // Every mark up to 10 already at mark 4: the pages follow each other as fast as the page
  // phases allow, and a sixth page ("BUG BUG BUG") begins in time to be stamped.
  const int64_t early[10] = {1083, 1620, 2015, 2553, 2553, 2553, 2553, 2553, 2553, 2553};
  int64_t end = run_intro(early);
  EXPECT_EQ(seen.max_page_index, 6);
  ASSERT_EQ(seen.stamps.size(), 6u);
  EXPECT_EQ(seen.stamp_pairs[4], 0);
  EXPECT_GT(seen.stamp_pairs[5], 0);
  // Its stamp carries the scroll a few columns past 320, and its text is still coming in at
  // the end, so the closing crossfade is left out.
  EXPECT_GT(intro.scroll_pos, 321);
  EXPECT_LE(intro.page_timer, 7);
  EXPECT_EQ(end - early[3], 135 + (intro.scroll_pos - 1 - 16) * 9 + 9 - 1);
  // Mark 8 never comes: page 3 waits until the scroll reaches 319, too late to be stamped.
  const int64_t late[10] = {1083, 1620, 2015, 2553, 3090, 3628, 4166, 99999, 99999, 99999};
  run_intro(late);
  EXPECT_EQ(seen.max_page_index, 4);
  EXPECT_EQ(seen.stamps.size(), 3u);
  EXPECT_EQ(intro.scroll_pos, 321);
}

}  // namespace
