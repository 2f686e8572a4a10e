// pacer_test.cpp -- wait_frame's tick rule on the virtual clock.
#include <gtest/gtest.h>

#include "host/host.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/world.h"

namespace {

using platform::headless::now_ns;

class Pacer : public test::WorldTest {};

TEST_F(Pacer, TicksComeAtLeastOneSeventiethApartAndCloseToIt) {
  host::wait_frame();
  uint64_t prev = now_ns();
  for (int i = 0; i < 700; i++) {
    host::wait_frame();
    uint64_t t = now_ns();
    EXPECT_GE(t - prev, 14285000u);
    EXPECT_LT(t - prev, 14300000u);
    prev = t;
  }
  // 701 ticks at 70 Hz: 10.0 s and a little for the clock reads.
  EXPECT_NEAR(static_cast<double>(now_ns()) / 1e9, 701 / 70.0, 0.02);
}

TEST_F(Pacer, TheFirstCallReturnsAboutOneTickAfterItStarts) {
  platform::sleep_ns(5000000000ull);
  host::wait_frame();
  EXPECT_NEAR(static_cast<double>(now_ns() - 5000000000ull) / 1e6, 14.29, 0.05);
}

TEST_F(Pacer, LostTimeIsNotMadeUp) {
  host::wait_frame();
  platform::sleep_ns(50000000);  // a 50 ms frame
  uint64_t late = now_ns();
  host::wait_frame();  // no wait at all
  EXPECT_LT(now_ns() - late, 100000u);
  uint64_t tick = now_ns();
  host::wait_frame();  // measured from the late tick
  EXPECT_NEAR(static_cast<double>(now_ns() - tick) / 1e6, 14.29, 0.05);
}

// A party loops the demo for hours: five hours after the pacer started, the ticks are as
// evenly 1/70 s apart as in the first second (a float of milliseconds would be 2 ms coarse).
TEST_F(Pacer, TicksStayExactAfterFiveHours) {
  host::wait_frame();
  platform::sleep_ns(5ull * 3600 * 1000000000);
  host::wait_frame();  // the late tick, at once
  uint64_t first = now_ns(), prev = first;
  for (int i = 0; i < 700; i++) {
    host::wait_frame();
    uint64_t t = now_ns();
    ASSERT_GE(t - prev, 14285715u) << i;
    ASSERT_LE(t - prev, 14285715u + 2000u) << i;
    prev = t;
  }
  EXPECT_NEAR(static_cast<double>(prev - first) / 1e9, 10.0, 0.0001);
}

TEST_F(Pacer, TwoCallsPerFrameHalveTheRate) {
  host::wait_frame();
  uint64_t t0 = now_ns();
  for (int i = 0; i < 35; i++) {
    host::wait_frame();
    host::wait_frame();
  }
  EXPECT_NEAR(static_cast<double>(now_ns() - t0) / 1e9, 1.0, 0.01);
}

}  // namespace
