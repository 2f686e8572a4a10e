// bouncing_dots_test.cpp -- row 11: the launch choreography at its switch steps, the fall and
// bounce of one dot, the seed and drawn offsets carried from one run to the next, and a whole
// run without music.
#include <gtest/gtest.h>

#include <cstring>

#include "host/display.h"
#include "host/host.h"
#include "parts/bouncing_dots/bouncing_dots_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"

namespace {

using namespace parts::bouncing_dots;

void fresh_host() {
  platform::headless::reset();
  host::reset_pacer();
  host::reset_display(320, 200, 0.8f);
}

// The seed after n draws from seed.
int32_t seed_after(int32_t seed, int n) {
  uint32_t s = static_cast<uint32_t>(seed);
  for (int i = 0; i < n; i++) s = s * 1103515245u + 12345u;
  return static_cast<int32_t>(s);
}

struct Launch {
  int32_t step;
  int16_t x, y, z, vy;
};

// Where the re-launched dot starts, at the steps around each change of shape.
TEST(BouncingDots, LaunchesFollowTheFourShapesAtTheirSwitchSteps) {
  fresh_host();
  set_up();
  const Launch kLaunches[] = {
      {1, 0, -19440, 0, 0},          // fountain, a = 0, g = 22,000
      {2, 680, -19350, 1040, 0},     // a = 1, g = 21,900
      {499, 8280, -5120, 10160, 0},  // g has settled at 4,000
      {500, 14080, 4000, 0, -260},   // ring: the phase counter starts again at 0
      {501, 13970, 4000, 1265, -260},
      {899, 7865, 4000, -11605, -260},
      {900, -1078, 8000, 5522, -300},  // circle, r = S[900] / 8 = -22
      {1699, 1196, 8000, -6526, -300},
  };
  DotsState& s = state;
  size_t next = 0;
  for (int m = 1; m <= kBlackStep + 5; m++) {
    const Dot& d = dots_carry.dots[s.launch_order[s.launch_cursor]];
    Dot before = d;
    int32_t seed = dots_carry.dot_seed;
    step();
    ASSERT_EQ(s.step, m);
    if (next < std::size(kLaunches) && kLaunches[next].step == m) {
      const Launch& l = kLaunches[next++];
      EXPECT_EQ(d.x, l.x) << m;
      EXPECT_EQ(d.y, l.y) << m;
      EXPECT_EQ(d.z, l.z) << m;
      EXPECT_EQ(d.vy, l.vy) << m;
    }
    if (m >= kRandomStep && m < kFlashStep) {  // three draws a step, anywhere in the box
      ASSERT_EQ(dots_carry.dot_seed, seed_after(seed, 3)) << m;
      EXPECT_EQ(d.vy, 0);
      EXPECT_GE(d.y, 8000 - 0x3FFF);
      EXPECT_LE(d.y, 8000);
    } else {
      ASSERT_EQ(dots_carry.dot_seed, seed) << m;
    }
    if (m >= kFlashStep) {  // no more launches
      EXPECT_EQ(std::memcmp(&before, &d, sizeof d), 0) << m;
    }
    // Gravity fades in steps of one at 1920, 1952 and 1984.
    int gravity = m < 1920 ? 3 : m < 1952 ? 2 : m < 1984 ? 1 : 0;
    ASSERT_EQ(s.gravity, gravity) << m;
    ASSERT_EQ(s.bounce_keep, 13);
    // The closing palette: the flash adds 3, 3, 4 a step, the fade falls 2 a step to black.
    if (m == kFlashStep) {
      EXPECT_EQ(std::memcmp(s.work_palette, s.base_palette, 768), 0);
    }
    if (m == kFlashStep + 1) {
      EXPECT_EQ(s.work_palette[3 * 64 + 0], s.base_palette[3 * 64 + 0] + 3);
      EXPECT_EQ(s.work_palette[3 * 64 + 2], s.base_palette[3 * 64 + 2] + 4);
    }
    if (m == kFlashStep + 39) {
      EXPECT_EQ(s.work_palette[3 * 1 + 0], 63);
    }  // capped
    if (m == kFadeOutStep) {
      EXPECT_EQ(s.work_palette[100], 63);
    }
    if (m == kFadeOutStep + 1) {
      EXPECT_EQ(s.work_palette[100], 61);
    }
    if (m == 2432) {
      EXPECT_EQ(s.work_palette[100], 0);
    }
  }
  EXPECT_EQ(next, std::size(kLaunches));
  EXPECT_EQ(s.launch_height, 4000);
}

// One dot straight ahead at depth 9,000: the screen column, shadow and ball rows, the bounce.
TEST(BouncingDots, OneDotFallsBouncesAndIsDrawnWithItsShadow) {
  fresh_host();
  set_up();
  DotsState& s = state;
  s.dot_count = 1;
  s.rot_cos = 16384, s.rot_sin = 0, s.gravity = 3, s.bounce_keep = 13;
  Dot& d = dots_carry.dots[0];
  d = {0, 8100, 0, 10, 0, 0};
  draw_dots();
  // vy 13 takes it to 8,113, past the floor at 8,105: vy = -(13 x 13) >> 4 = -11, y = 8,102.
  EXPECT_EQ(d.vy, -11);
  EXPECT_EQ(d.y, 8102);
  // Ball row 8,102 x 64 / 9,000 = 57 (display row 157), in column 160.
  EXPECT_EQ(d.ball_at, 157 * 320 + 160);
  // High up at y -5,000: ball row -35, shadow row 524,288 / 9,000 = 58 (display row 158).
  uint16_t old_ball = d.ball_at;
  d.y = -5000, d.vy = 0, s.gravity = 0;
  draw_dots();
  const uint8_t* m = host::display.display_memory;
  EXPECT_EQ(d.shadow_at, 158 * 320 + 160);
  EXPECT_EQ(d.ball_at, 65 * 320 + 160);
  // The new shadow lay where the old ball's middle row was, and the ball is erased after the
  // shadow is drawn: a hole for this one frame. The next frame draws it.
  EXPECT_EQ(m[d.shadow_at], 64 + 58);
  // Class (9,000 >> 8) & ~3 = 32: w = 3, shade 8, so the middle row is 62 - 32, 63 - 32, ...
  const uint8_t ball[3][4] = {{0, 30, 30, 0}, {30, 31, 31, 30}, {0, 30, 30, 0}};
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 4; k++)
      if (ball[r][k]) {
        EXPECT_EQ(m[d.ball_at + 320 * r + k], ball[r][k]) << r << "," << k;
      }
  // The last frame's ball is erased back to the floor (rows 157..159 are greys 57..59).
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 4; k++) EXPECT_EQ(m[old_ball + 320 * r + k], 64 + 57 + r);
  draw_dots();
  EXPECT_EQ(m[d.shadow_at], kShadowColour);
  EXPECT_EQ(m[d.shadow_at + 1], kShadowColour);
}

// A depth of 0 divides by 1; a dot off the side is erased and does not fall.
TEST(BouncingDots, DepthZeroAndDotsOffTheSide) {
  fresh_host();
  set_up();
  DotsState& s = state;
  s.dot_count = 1;
  s.gravity = 3;
  Dot& d = dots_carry.dots[0];
  // (16,384 (z + x)) >> 16 = -9,000: depth 0, taken as 1; h = 0 puts it in column 160.
  s.rot_cos = 16384, s.rot_sin = -16384;
  d = {-18000, -1, -18000, 0, 0, 0};
  draw_dots();
  EXPECT_EQ(d.y, 2);  // it fell; ball row 2 x 64 / 1 = 128 is below the screen
  EXPECT_EQ(d.vy, 3);
  EXPECT_EQ(d.ball_at, 0);
  // Straight to the side: h = 30,000 x 16,384, column (h >> 11 + h >> 8) / 9,000 + 160 = 400.
  s.rot_cos = 16384, s.rot_sin = 0;
  d = {30000, 100, 0, 5, 100 * 320 + 10, 150 * 320 + 10};
  host::display.display_memory[100 * 320 + 11] = 1;
  host::display.display_memory[150 * 320 + 10] = 1;
  draw_dots();
  EXPECT_EQ(d.y, 100);
  EXPECT_EQ(d.vy, 5);
  EXPECT_EQ(host::display.display_memory[100 * 320 + 11], 64 + 0);
  EXPECT_EQ(host::display.display_memory[150 * 320 + 10], 64 + 50);
  // A ball last drawn in the bottom right corner reaches rows 200 and 201 of display memory:
  // erasing puts back the zeros the set-up left there.
  d.ball_at = 63999;
  std::memset(host::display.display_memory + 64000, 5, 644);
  draw_dots();
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 4; k++)
      if (63999 + 320 * r + k >= 64000) {
        EXPECT_EQ(host::display.display_memory[63999 + 320 * r + k], 0) << r << "," << k;
      }
}

// Two runs: the seed goes on from where the first left it, and the dots' last-drawn offsets
// are kept by the set-up.
TEST(BouncingDots, TheSeedAndTheDrawnOffsetsCarryOverToTheNextRun) {
  fresh_host();
  int32_t seed = dots_carry.dot_seed;
  host::quit_flag = true;  // the fade-in runs regardless; the main loop returns at once
  parts::bouncing_dots_part();
  EXPECT_EQ(dots_carry.dot_seed, seed_after(seed, 2000));
  int32_t first_order[kDots];
  std::memcpy(first_order, state.launch_order, sizeof first_order);
  for (int i = 0; i < kDots; i++) {
    dots_carry.dots[i].ball_at = static_cast<uint16_t>(7 * i);
    dots_carry.dots[i].shadow_at = static_cast<uint16_t>(11 * i);
  }
  uint64_t before = platform::headless::last_picture().presents;
  parts::bouncing_dots_part();
  host::quit_flag = false;
  EXPECT_EQ(platform::headless::last_picture().presents - before, 65u);
  EXPECT_EQ(dots_carry.dot_seed, seed_after(seed, 4000));
  EXPECT_NE(std::memcmp(first_order, state.launch_order, sizeof first_order), 0);
  for (int i = 0; i < kDots; i++) {
    ASSERT_EQ(dots_carry.dots[i].ball_at, 7 * i);
    ASSERT_EQ(dots_carry.dots[i].shadow_at, 11 * i);
    ASSERT_EQ(dots_carry.dots[i].y, -19440);
  }
}

// With no music the part runs all 2,450 steps and ends on a black palette.
TEST(BouncingDots, WithoutMusicItRunsAllStepsAndEndsBlack) {
  fresh_host();
  uint64_t before = platform::headless::last_picture().presents;
  parts::bouncing_dots_part();
  EXPECT_EQ(state.step, kStepLimit);
  EXPECT_EQ(platform::headless::last_picture().presents - before, 65u + kStepLimit);
  for (int i = 0; i < 256; i++) ASSERT_EQ(host::display.palette[i], 0u) << i;
}

}  // namespace
