// logo_test.cpp -- the logo part's frames and the built-in picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "fx/fx.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/logo/logo_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/parts/picture_rows.h"
#include "tests/world.h"

namespace {

TEST(Logo, BuiltInPictureRowsAre320PixelsOfTheFirst80Colours) {
  const uint8_t* pic = DATA_BLOB(logo_picture_bin).bytes;
  fx::PictureHeader h = fx::picture_header(pic);
  EXPECT_EQ(h.width, 320);
  EXPECT_EQ(h.rows, 400);
  EXPECT_EQ(h.colours, 256);
  EXPECT_EQ(h.header_units, 49);
  EXPECT_TRUE(test::rows_fill_width(DATA_BLOB(logo_picture_bin), 320, 80));
}

}  // namespace

namespace {

std::vector<uint32_t> first_frame;

// Keeps the first converted picture of a run.
void keep_first() {
  if (first_frame.empty())
    first_frame.assign(host::display.colour_image, host::display.colour_image + 640 * 400);
}

TEST(Logo, StartsWhiteAndLeavesTheLogoWithItsPalette) {
  test::World world(320, 400, 1.0f);
  first_frame.clear();
  host::set_present_hook(keep_first);
  host::quit_flag = true;  // the logo does not look at it: it always runs to its end
  parts::logo_part();
  EXPECT_EQ(platform::headless::last_picture().presents, 129u);
  ASSERT_FALSE(first_frame.empty());
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 320; x++) ASSERT_EQ(first_frame[y * 640 + x], 0xFCFCFCu) << x << "," << y;
  uint8_t pal[768];
  const uint8_t* pic = DATA_BLOB(logo_picture_bin).bytes;
  fx::decode_picture_row(pal, -1, pic);
  for (int i = 0; i < 254; i++)
    EXPECT_EQ(
        host::display.palette[i],
        static_cast<uint32_t>(pal[i * 3] * 4 << 16 | pal[i * 3 + 1] * 4 << 8 | pal[i * 3 + 2] * 4));
  // 254 and 255 white and unused by the logo: the next part's curtains (colour 255) close white.
  EXPECT_EQ(host::display.palette[254], 0xFCFCFCu);
  EXPECT_EQ(host::display.palette[255], 0xFCFCFCu);
  for (int i = 0; i < 320 * 400; i++) ASSERT_LT(host::display.display_memory[i], 254) << i;
  std::vector<uint8_t> row(320);
  fx::decode_picture_row(row.data(), 250, pic);
  EXPECT_EQ(std::memcmp(row.data(), host::display.display_memory + 250 * 320, 320), 0);
}

}  // namespace
