// picture_show_test.cpp -- the picture show: out of white, a one-frame hold when the quit comes
// first, the fade to black that runs regardless; the built-in picture's rows and colours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/parts.h"
#include "parts/picture_show/picture_show_internal.h"
#include "platform/headless/headless.h"
#include "tests/parts/picture_rows.h"

namespace {

using namespace parts::picture_show;

TEST(PictureShow, FadesRunFromWhiteToThePictureAndToBlack) {
  for (int p = 0; p < 64; p++) {
    uint8_t c = static_cast<uint8_t>(p);
    EXPECT_EQ(fx::white_fade_component(0, kFadeInSteps, c), 63);
    EXPECT_EQ(fx::white_fade_component(kFadeInSteps, kFadeInSteps, c), p);
    EXPECT_EQ(fade_out_component(kFadeOutTop, c), p * 63 / 64);
    EXPECT_EQ(fade_out_component(0, c), 0);
  }
}

TEST(PictureShow, BuiltInPictureRowsAre320PixelsOfTheFirst72Colours) {
  data::Blob pic = DATA_BLOB(picture_show_picture_bin);
  fx::PictureHeader h = fx::picture_header(pic.bytes);
  ASSERT_EQ(h.width, 320);
  ASSERT_EQ(h.rows, 400);
  ASSERT_EQ(h.colours, 256);
  EXPECT_TRUE(test::rows_fill_width(pic, 320, 72));
}

std::vector<uint32_t> first_frame;
void keep_first() {
  if (first_frame.empty())
    first_frame.assign(host::display.colour_image, host::display.colour_image + 640 * 400);
}

// A quit before the hold: 129 fade-in frames, one held frame, 64 fade-out frames; the first is
// all white, the picture stays in memory under a black palette with entry 255 untouched.
TEST(PictureShow, QuitHoldsOneFrameAndStillFadesOut) {
  platform::headless::reset();
  host::reset_pacer();
  host::reset_display(320, 400, 1.0f);
  host::display.palette[255] = 0x123456;
  first_frame.clear();
  host::set_present_hook(keep_first);
  host::quit_flag = true;
  parts::picture_show_part();
  host::quit_flag = false;
  host::set_present_hook(nullptr);
  EXPECT_EQ(platform::headless::last_picture().presents, 129u + 1u + 64u);
  ASSERT_FALSE(first_frame.empty());
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 320; x++) ASSERT_EQ(first_frame[y * 640 + x], 0xFCFCFCu) << x << "," << y;
  for (int i = 0; i < 255; i++) ASSERT_EQ(host::display.palette[i], 0u) << i;
  EXPECT_EQ(host::display.palette[255], 0x123456u);
  std::vector<uint8_t> row(320);
  fx::decode_picture_row(row.data(), 200, DATA_BLOB(picture_show_picture_bin).bytes);
  EXPECT_EQ(std::memcmp(row.data(), host::display.display_memory + 200 * 320, 320), 0);
}

}  // namespace
