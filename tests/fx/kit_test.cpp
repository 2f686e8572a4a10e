// kit_test.cpp -- the frame-loop kit: palette steps capped both ways, crossfades, the waits'
// counts and their answer to the quit flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fx/kit.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

namespace {

struct StepCase {
  const char* what;
  std::vector<uint8_t> work, target;
  int32_t cap;
  std::vector<uint8_t> after;
  bool differs;
};

// Each step moves a component by at most cap, up or down, and stops on its target.
TEST(Kit, StepsAreCappedInBothDirections) {
  const StepCase cases[] = {
      {"up by the cap", {0, 10}, {63, 63}, 4, {4, 14}, true},
      {"down by the cap", {63, 40}, {0, 0}, 4, {59, 36}, true},
      {"the last bit of the way, either side", {61, 2}, {63, 0}, 4, {63, 0}, false},
      {"mixed directions", {30, 30, 30}, {0, 30, 63}, 5, {25, 30, 35}, true},
      {"a cap of 63 lands at once", {0, 63}, {63, 0}, 63, {63, 0}, false},
  };
  for (const StepCase& c : cases) {
    std::vector<uint8_t> w = c.work;
    EXPECT_EQ(fx::step_towards(w.data(), c.target.data(), static_cast<int32_t>(w.size()), c.cap),
              c.differs)
        << c.what;
    EXPECT_EQ(w, c.after) << c.what;
    // The same with one level, where the targets agree.
    bool one_level = true;
    for (uint8_t t : c.target) one_level &= t == c.target[0];
    if (!one_level) continue;
    w = c.work;
    EXPECT_EQ(fx::step_towards_level(w.data(), c.target[0], static_cast<int32_t>(w.size()), c.cap),
              c.differs)
        << c.what << " (level)";
    EXPECT_EQ(w, c.after) << c.what << " (level)";
  }
}

// A fade to black of a full palette in steps of one takes exactly as many steps as its
// brightest component, and only bytes given are touched.
TEST(Kit, FadeToBlackTakesTheBrightestComponentsSteps) {
  uint8_t rgb[9] = {63, 20, 0, 5, 63, 1, 0, 0, 0};
  int steps = 0;
  while (fx::step_towards_level(rgb, 0, 6, 1)) steps++;
  EXPECT_EQ(steps + 1, 63);
  for (int i = 0; i < 6; i++) EXPECT_EQ(rgb[i], 0) << i;
}

// The fade from white starts white, ends on the target and truncates on the way.
TEST(Kit, FadeFromWhiteRunsFromWhiteToTheTarget) {
  for (int p = 0; p < 64; p++) {
    uint8_t t = static_cast<uint8_t>(p);
    EXPECT_EQ(fx::white_fade_component(0, 128, t), 63);
    EXPECT_EQ(fx::white_fade_component(64, 128, t), (p + 63) / 2) << p;
    EXPECT_EQ(fx::white_fade_component(128, 128, t), p);
  }
  EXPECT_EQ(fx::white_fade_component(1, 128, 0), 62);  // (8064 - 63) / 128 = 62.5, truncated
}

// k of steps of the way from one palette to the other, truncated towards zero.
TEST(Kit, CrossfadeEndsOnBothPalettesAndTruncatesTowardsZero) {
  const uint8_t from[3] = {0, 63, 10}, to[3] = {63, 0, 11};
  uint8_t out[3];
  fx::crossfade(out, from, to, 3, 0, 64);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>({0, 63, 10}));
  fx::crossfade(out, from, to, 3, 32, 64);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>({31, 32, 10}));
  fx::crossfade(out, from, to, 3, 64, 64);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>({63, 0, 11}));
}

uint64_t presents() { return platform::headless::last_picture().presents; }

// present_frames presents n frames; wait_frames ticks without presenting; with the quit flag
// set, OnQuit::stop runs none and OnQuit::finish all of them.
TEST(Kit, WaitsCountFramesAndAnswerTheQuitFlag) {
  test::World world;
  uint64_t before = presents();
  EXPECT_TRUE(fx::present_frames(5));
  EXPECT_EQ(presents() - before, 5u);
  before = presents();
  EXPECT_TRUE(fx::wait_frames(5));
  EXPECT_EQ(presents() - before, 0u);
  host::quit_flag = true;
  before = presents();
  EXPECT_FALSE(fx::present_frames(5));
  EXPECT_EQ(presents() - before, 0u);
  EXPECT_FALSE(fx::present_frames(5, fx::OnQuit::finish));
  EXPECT_EQ(presents() - before, 5u);
}

}  // namespace
