// terrain_test.cpp -- the flight's contract with the music on the headless clock (the frozen
// wait, each exit, one tick per frame), a landscape that covers every pixel, and every view of
// the path drawn as it always was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/display.h"
#include "host/host.h"
#include "parts/terrain/terrain_internal.h"
#include "platform/headless/headless.h"
#include "tools/capture/capture_io.h"

namespace {

constexpr uint64_t kFrameNs = 1000000000ull / 70;

// ---- the flight's contract, with a scripted sync value

// The sync value as a function of virtual time: `value` from `from_ns` on (the last step that
// has begun wins). quit_at_ns > 0 sets the quit flag from then on.
struct SyncStep {
  uint64_t from_ns;
  int16_t value;
};
std::vector<SyncStep> script;
uint64_t quit_at_ns;

int16_t scripted_sync() {
  uint64_t now = platform::headless::now_ns();
  if (quit_at_ns && now >= quit_at_ns) host::quit_flag = true;
  int16_t v = -32;
  for (const SyncStep& s : script)
    if (now >= s.from_ns) v = s.value;
  return v;
}

// The virtual time of every present.
std::vector<uint64_t> present_times;
void log_present_time() { present_times.push_back(platform::headless::now_ns()); }

struct Flight {
  int32_t frames;
  std::vector<uint64_t> presents;
};

Flight fly(std::vector<SyncStep> steps, uint64_t quit_at = 0) {
  platform::headless::reset();
  host::reset_pacer();
  host::quit_flag = false;
  host::reset_display(320, 200, 0.8f);
  script = std::move(steps);
  quit_at_ns = quit_at;
  present_times.clear();
  host::set_present_hook(log_present_time);
  int32_t frames = parts::terrain::fly(scripted_sync);
  host::set_present_hook(nullptr);
  host::quit_flag = false;
  return {frames, present_times};
}

// Every frame after the first comes one tick after the one before: never two.
void expect_one_tick_per_frame(const Flight& f) {
  for (size_t i = 1; i < f.presents.size(); i++) {
    uint64_t gap = f.presents[i] - f.presents[i - 1];
    ASSERT_LT(gap, kFrameNs * 3 / 2) << "frame " << i;
  }
}

bool palette_black() {
  for (int i = 0; i < 256; i++)
    if (host::display.palette[i] != 0) return false;
  return true;
}

}  // namespace

// Nothing is presented while the value is negative -- not even in -7..-1, which only ends the
// flight once it runs; the first frame follows the value turning non-negative.
TEST(TerrainContract, WaitsFrozenUntilTheValueIsNonNegative) {
  Flight f = fly({{0, -32}, {100 * kFrameNs, -3}, {200 * kFrameNs, 2}, {300 * kFrameNs, -5}});
  ASSERT_FALSE(f.presents.empty());
  EXPECT_GE(f.presents.front(), 200 * kFrameNs);
  EXPECT_LT(f.presents.front(), 202 * kFrameNs);
  EXPECT_NEAR(f.frames, 100, 2);
  EXPECT_EQ(static_cast<size_t>(f.frames), f.presents.size());
  expect_one_tick_per_frame(f);
}

// Each value of -7..-1 ends the flight at the next frame; -8 and 0 let it run on.
TEST(TerrainContract, EndsOnMinusSevenToMinusOne) {
  struct Case {
    int16_t value;
    bool ends;
  };
  const Case cases[] = {{-8, false}, {-7, true}, {-4, true}, {-1, true}, {0, false}, {31, false}};
  for (const Case& c : cases) {
    Flight f = fly({{0, 0}, {50 * kFrameNs, c.value}, {150 * kFrameNs, -3}});
    EXPECT_NEAR(f.frames, c.ends ? 50 : 150, 2) << c.value;
  }
}

// Without an ending value the flight stops after 4,444 frames of one tick each, faded out.
TEST(TerrainContract, StopsAtTheFrameLimitFadedOut) {
  Flight f = fly({{0, 10}, {40 * kFrameNs, -32}});
  EXPECT_EQ(f.frames, parts::terrain::kFrameLimit);
  EXPECT_EQ(f.presents.size(), static_cast<size_t>(parts::terrain::kFrameLimit));
  expect_one_tick_per_frame(f);
  EXPECT_TRUE(palette_black());
}

// The way out: 25 rows before the section's end the picture fades, black before -7 comes.
TEST(TerrainContract, FadesToBlackBeforeTheSyncExit) {
  Flight f = fly({{0, 0}, {100 * kFrameNs, -32}, {200 * kFrameNs, -25}, {272 * kFrameNs, -7}});
  EXPECT_NEAR(f.frames, 272, 2);
  EXPECT_TRUE(palette_black());
}

// The quit flag: during the wait nothing is presented; during the flight it ends after the
// frame in which it is seen.
TEST(TerrainContract, QuitEndsTheWaitAndTheFlight) {
  Flight waiting = fly({{0, -32}}, 30 * kFrameNs);
  EXPECT_EQ(waiting.frames, 0);
  EXPECT_TRUE(waiting.presents.empty());
  Flight flying = fly({{0, 5}}, 60 * kFrameNs);
  EXPECT_NEAR(flying.frames, 60, 2);
  expect_one_tick_per_frame(flying);
}

// The landscape covers every pixel: land or sky, never a hole left from the last picture
// (drawn over two different fillings, the pictures agree).
// The eight-column steps and the one-column steps draw the same picture, over ridges, the
// valley, the water and with the sun in view.
TEST(TerrainDraw, VectorStepsDrawTheSamePicture) {
  parts::terrain::build_tables();
  static uint8_t one_by_one[64000];
  for (int32_t frame : {0, 150, 300, 470, 640, 800, 1000}) {
    parts::terrain::use_vector_steps(false);
    parts::terrain::draw_view(frame);
    std::memcpy(one_by_one, host::display.display_memory, 64000);
    parts::terrain::use_vector_steps(true);
    parts::terrain::draw_view(frame);
    EXPECT_EQ(std::memcmp(one_by_one, host::display.display_memory, 64000), 0) << frame;
  }
}

TEST(TerrainDraw, EveryPixelIsDrawn) {
  parts::terrain::build_tables();
  static uint8_t first[64000];
  for (int32_t frame : {0, 300, 470, 800}) {
    std::memset(host::display.display_memory, 0x11, 64000);
    parts::terrain::draw_view(frame);
    std::memcpy(first, host::display.display_memory, 64000);
    std::memset(host::display.display_memory, 0xEE, 64000);
    parts::terrain::draw_view(frame);
    EXPECT_EQ(std::memcmp(first, host::display.display_memory, 64000), 0) << frame;
  }
}

// Every view of the path's loop, with the eight-column steps and without, hashes as it always
// has: the pictures in stretches of 101 frames, each stretch one chained hash.
TEST(TerrainDraw, EveryViewOfThePathIsUnchanged) {
  constexpr int kStretch = 101, kStretches = parts::terrain::kPathFrames / kStretch;
  static_assert(kStretch * kStretches == parts::terrain::kPathFrames);
  static const uint64_t kExpected[kStretches] = {
      0xd4b44d6eb150f8caull, 0x24976eed8e94b177ull, 0x9e461834a268b326ull, 0xdabd8f73aff60a6dull,
      0x664472ebcd69dcfdull, 0x5364c032400bd3ecull, 0x1fcddc5f23526cbeull, 0x028df2f49a13063bull,
      0x4b9a423b6981d361ull, 0x3ddf42efd50d1e6eull, 0x9283e27653164f11ull};
  parts::terrain::build_tables();
  for (bool vector : {false, true}) {
    parts::terrain::use_vector_steps(vector);
    for (int i = 0; i < kStretches; i++) {
      uint64_t h = capture::kFnvBasis;
      for (int32_t f = i * kStretch; f < (i + 1) * kStretch; f++) {
        parts::terrain::draw_view(f);
        h = capture::fnv1a(host::display.display_memory, 64000, h);
      }
      EXPECT_EQ(h, kExpected[i]) << "frames from " << i * kStretch << (vector ? ", vector" : "");
    }
  }
  parts::terrain::use_vector_steps(true);
}
