// switch_off_test.cpp -- row 7: the fades from the palette found, the squeeze's first frame,
// and the length and the last picture of the switch-off.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/display.h"
#include "host/host.h"
#include "parts/parts.h"
#include "parts/switch_off/switch_off_internal.h"
#include "platform/headless/headless.h"

namespace {

using namespace parts::switch_off;

// Display row y of the fixture picture: every pixel is its row's number (mod 250) + 1.
uint8_t fixture(int y) { return static_cast<uint8_t>(y % 250 + 1); }

std::vector<uint8_t> third_frame;  // display memory at the third present: the first squeeze
uint64_t presents_seen;

void keep_third() {
  if (++presents_seen == 3)
    third_frame.assign(host::display.display_memory, host::display.display_memory + 320 * 400);
}

class SwitchOff : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::reset();
    host::reset_pacer();
    host::reset_display(320, 400, 0.8f);
    for (int y = 0; y < 400; y++)
      std::memset(host::display.display_memory + y * 320, fixture(y), 320);
    host::dac_set_write_index(0);
    for (int i = 0; i < 768; i++) host::dac_write(i % 3 == 0 ? 40 : 10);
    presents_seen = 0;
    third_frame.clear();
    host::set_present_hook(keep_third);
    host::quit_flag = true;  // the switch-off does not look at it
    parts::switch_off_part();
    host::quit_flag = false;
    host::set_present_hook(nullptr);
  }
};

// Flash 2, squeeze 11, line 47, dot 60.
TEST_F(SwitchOff, RunsItsFixedFramesToTheLastDot) {
  EXPECT_EQ(presents_seen, 120u);
  const uint8_t* mem = host::display.display_memory;
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 320; x++) {
      int want = 0;
      if (y == 200 || y == 201) {
        if (x < 20 || x > 300) want = fixture(133);  // the line's ends are never erased
        if (x == 160) want = 1;
      }
      ASSERT_EQ(mem[y * 320 + x], want) << x << "," << y;
    }
  uint32_t grey = static_cast<uint32_t>(dot_level(59) * 4);
  EXPECT_EQ(host::display.palette[1], grey << 16 | grey << 8 | grey);
  EXPECT_EQ(dot_level(0), 63);
  EXPECT_EQ(dot_level(20), 1);
  EXPECT_EQ(dot_level(40), 63);
}

// n = 32: picture rows 0, 12, 25, ... on view rows 84..115, doubled onto display lines 168..231.
TEST_F(SwitchOff, FirstSqueezeShowsEveryTwelfthRowAroundTheCentre) {
  ASSERT_EQ(third_frame.size(), 320u * 400u);
  for (int line = 0; line < 400; line++) {
    int k = line / 2;
    int want = k >= 84 && k < 116 ? fixture(400 * (k - 84) / 32) : 0;
    ASSERT_EQ(third_frame[line * 320 + 7], want) << line;
  }
}

// Every fade keeps entry 0 black; level w is w / 64 of the way to white.
TEST_F(SwitchOff, FadesStartFromThePaletteFoundAndKeepEntryZeroBlack) {
  SwitchOffState& s = state;
  EXPECT_EQ(s.tv_palette[3], 40);
  EXPECT_EQ(s.tv_palette[4], 10);
  for (int w = 0; w < kFadeLevels; w++) {
    EXPECT_EQ(s.tv_fades[w][0] | s.tv_fades[w][1] | s.tv_fades[w][2], 0) << w;
    EXPECT_EQ(s.tv_fades[w][4], ((64 - w) * 10 + 63 * w) / 64) << w;
  }
}

}  // namespace
