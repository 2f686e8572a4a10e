// lens_rotozoom_test.cpp -- row 9: the reveal's fronts, the lens's three row formats on
// hand-made tables, the turned texture and the rotozoomer's column carry; the built-in paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "parts/lens_rotozoom/lens_rotozoom_internal.h"

namespace {

using namespace parts::lens_rotozoom;

// A picture whose every pixel is distinct from its neighbours and never 0.
std::vector<uint8_t> pattern_picture() {
  std::vector<uint8_t> p(kPixels);
  for (int i = 0; i < kPixels; i++)
    p[static_cast<size_t>(i)] = static_cast<uint8_t>(1 + (i * 7 + i / 320) % 63);
  return p;
}

TEST(LensReveal, StepsAreRoundedDownToMultiplesOfEight) {
  start_reveal();
  EXPECT_EQ(state.step_a[0], 16);
  EXPECT_EQ(state.step_a[199], 56);
  EXPECT_EQ(state.step_b[0], -64);
  EXPECT_EQ(state.step_b[199], -24);
  EXPECT_EQ(state.front_a[100], 15880 - 5000);
}

TEST(LensReveal, FrontsRunOutFromTheSlantedLineAndCopyEveryPixel) {
  std::vector<uint8_t> pic = pattern_picture(), screen(kPixels + 16, 0);
  start_reveal();
  reveal_substep(pic.data(), screen.data());
  // One sub-step: each row has exactly the pixel on the slanted line.
  for (int i = 0; i < kHeight; i++) {
    int col = (15880 - 50 * i) >> 6, copied = 0;
    for (int x = 0; x < kWidth; x++) copied += screen[static_cast<size_t>(i * kWidth + x)] != 0;
    EXPECT_EQ(copied, 1) << i;
    EXPECT_EQ(screen[static_cast<size_t>(i * kWidth + col)],
              pic[static_cast<size_t>(i * kWidth + col)]);
  }
  // Ten more: one contiguous run per row around the line.
  for (int k = 0; k < 10; k++) reveal_substep(pic.data(), screen.data());
  for (int i = 0; i < kHeight; i += 37) {
    int runs = 0;
    for (int x = 0; x < kWidth; x++)
      runs += screen[static_cast<size_t>(i * kWidth + x)] != 0 &&
              (x == 0 || screen[static_cast<size_t>(i * kWidth + x - 1)] == 0);
    EXPECT_EQ(runs, 1) << i;
  }
  // 80 frames of 6: the whole picture, and nothing past its last pixel.
  for (int k = 11; k < 480; k++) reveal_substep(pic.data(), screen.data());
  EXPECT_EQ(0, std::memcmp(screen.data(), pic.data(), kPixels));
  for (int k = kPixels; k < kPixels + 16; k++) EXPECT_EQ(screen[static_cast<size_t>(k)], 0);
}

// ---------------------------------------------------------------------------------------------
// The lens's row formats on hand-made tables
// ---------------------------------------------------------------------------------------------

// One table: 120 empty records, rows added with their s and entries.
struct Table {
  std::vector<uint8_t> b = std::vector<uint8_t>(480 + 2, 0);  // every record points at s = 0
  void row(int j, int s, const std::vector<int16_t>& entries, int count) {
    uint16_t off = static_cast<uint16_t>(b.size());
    std::memcpy(&b[static_cast<size_t>(4 * j)], &off, 2);
    int16_t c = static_cast<int16_t>(count);
    std::memcpy(&b[static_cast<size_t>(4 * j + 2)], &c, 2);
    int16_t s16 = static_cast<int16_t>(s);
    b.insert(b.end(), reinterpret_cast<uint8_t*>(&s16), reinterpret_cast<uint8_t*>(&s16) + 2);
    for (int16_t e : entries)
      b.insert(b.end(), reinterpret_cast<uint8_t*>(&e), reinterpret_cast<uint8_t*>(&e) + 2);
  }
  Table() {
    for (int j = 0; j < 120; j++) {
      uint16_t off = 480;
      std::memcpy(&b[static_cast<size_t>(4 * j)], &off, 2);
    }
  }
};

struct LensFixture : ::testing::Test {
  std::vector<uint8_t> pic = pattern_picture(), screen = std::vector<uint8_t>(kPixels + 1024, 0);
  Table rim, band, core, restore;
  LensTables tables() { return {rim.b.data(), band.b.data(), core.b.data(), restore.b.data()}; }
  uint8_t at(int x, int y) { return screen[static_cast<size_t>(y * kWidth + x)]; }
  uint8_t pix(int x, int y) { return pic[static_cast<size_t>(y * kWidth + x)]; }
};

// Row j of a lens centred at (160, 100) has its base at row 42 + j, column 84.
TEST_F(LensFixture, EachRowFormatAddsItsOffsetsToTheBase) {
  rim.row(10, 5, {0, 1, 320 + 2, -1}, 4);   // pixel k at 5 + k reads 5 + entry k
  band.row(20, 30, {0, 3, 2, 2 * 320}, 2);  // (destination, source) pairs
  core.row(30, 40, {1, 1}, 1);
  restore.row(40, 50, {0, 7}, 2);
  draw_lens(tables(), pic.data(), screen.data(), 160, 100);
  int x = 84;
  EXPECT_EQ(at(x + 5, 52), pix(x + 5, 52) | 0x40);
  EXPECT_EQ(at(x + 6, 52), pix(x + 6, 52) | 0x40);
  EXPECT_EQ(at(x + 7, 52), pix(x + 7, 53) | 0x40);
  EXPECT_EQ(at(x + 8, 52), pix(x + 4, 52) | 0x40);
  EXPECT_EQ(at(x + 30, 62), pix(x + 33, 62) | 0x80);
  EXPECT_EQ(at(x + 32, 62), pix(x + 30, 64) | 0x80);
  EXPECT_EQ(at(x + 41, 72), pix(x + 41, 72) | 0xC0);
  EXPECT_EQ(at(x + 50, 82), pix(x + 50, 82));
  EXPECT_EQ(at(x + 57, 82), pix(x + 57, 82));
  int written = 0;
  for (int i = 0; i < kPixels; i++) written += screen[static_cast<size_t>(i)] != 0;
  EXPECT_EQ(written, 4 + 2 + 1 + 2);
}

TEST_F(LensFixture, ARimRowOfFewerThanFourPixelsIsNotDrawn) {
  rim.row(10, 5, {0, 1, 2}, 3);
  band.row(10, 20, {0, 0}, 1);  // the rest of the row still is
  draw_lens(tables(), pic.data(), screen.data(), 160, 100);
  for (int k = 0; k < 3; k++) EXPECT_EQ(at(84 + 5 + k, 52), 0) << k;
  EXPECT_EQ(at(84 + 20, 52), pix(84 + 20, 52) | 0x80);
}

TEST_F(LensFixture, RowsOffThePictureAreSkippedAndSourcesKeptInside) {
  // At y = -50 row 0 lies 108 rows above the screen; row 115 is on screen row 7.
  rim.row(0, 0, {0, 0, 0, 0}, 4);
  rim.row(115, 0, {0, 0, 0, 0}, 4);
  band.row(115, 0, {8, -8 * 320}, 1);  // reads above the picture: its column in row 0
  draw_lens(tables(), pic.data(), screen.data(), 160, -50);
  EXPECT_EQ(at(84, 7), pix(84, 7) | 0x40);
  EXPECT_EQ(at(84 + 8, 7), pix(84, 0) | 0x80);
  int written = 0;
  for (int i = 0; i < kPixels; i++) written += screen[static_cast<size_t>(i)] != 0;
  EXPECT_EQ(written, 4 + 1);
  // At the bottom a row whose base is past 64,000 is skipped; one just inside is clipped at
  // the picture's end.
  std::fill(screen.begin(), screen.end(), 0);
  Table bottom, below;
  bottom.row(115, 150, {0, 1, 2, 3, 4, 5}, 6);
  below.row(115, 150, {8, 320 + 9}, 1);  // reads below the picture: its column in row 199
  LensTables t = {bottom.b.data(), below.b.data(), core.b.data(), restore.b.data()};
  draw_lens(t, pic.data(), screen.data(), 76, 199 + 58 - 115);  // base = 199 * 320
  for (int k = 0; k < 6; k++) EXPECT_EQ(at(150 + k, 199), pix(150 + k, 199) | 0x40);
  EXPECT_EQ(at(158, 199), pix(159, 199) | 0x80);
  draw_lens(t, pic.data(), screen.data(), 76 + 170, 199 + 58 - 115);  // runs past the end
  for (int k = kPixels; k < kPixels + 1024; k++) ASSERT_EQ(screen[static_cast<size_t>(k)], 0);
}

TEST(LensBuiltIn, PathsStayInTheirRangesAndRotoStartsUnturned) {
  data::Blob lens = DATA_BLOB(lens_rotozoom_lens_path_bin),
             roto = DATA_BLOB(lens_rotozoom_roto_path_bin);
  ASSERT_EQ(lens.size, kLensFrames * 4);
  ASSERT_EQ(roto.size, kRotoFrames * 8);
  const int16_t* p = reinterpret_cast<const int16_t*>(lens.bytes);
  int min_x = 999, max_x = -999, min_y = 999, max_y = -999;
  for (int f = 0; f < kLensFrames; f++) {
    min_x = std::min<int>(min_x, p[2 * f]), max_x = std::max<int>(max_x, p[2 * f]);
    min_y = std::min<int>(min_y, p[2 * f + 1]), max_y = std::max<int>(max_y, p[2 * f + 1]);
  }
  EXPECT_EQ(min_x, 59);
  EXPECT_EQ(max_x, 257);
  EXPECT_EQ(min_y, -50);
  EXPECT_EQ(max_y, 429);
  const int16_t* r = reinterpret_cast<const int16_t*>(roto.bytes);
  EXPECT_EQ(r[0], -30);
  EXPECT_EQ(r[1], 3);
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(r[3], 2047);
  const uint8_t* pic = DATA_BLOB(lens_rotozoom_lens_picture_bin).bytes;
  ASSERT_EQ(DATA_BLOB(lens_rotozoom_lens_picture_bin).size, 64784);
  EXPECT_EQ(pic[4] | pic[5] << 8, 320);
  EXPECT_EQ(pic[6] | pic[7] << 8, 200);
  for (int i = 0; i < kPixels; i++) ASSERT_LT(pic[784 + i], 64) << i;
}

// ---------------------------------------------------------------------------------------------
// Rotozoomer
// ---------------------------------------------------------------------------------------------

TEST(LensRoto, TheTurnedTextureIsAQuarterTurn) {
  for (int i = 0; i < 65536; i++) state.roto_texture[i] = static_cast<uint8_t>(i * 131 >> 3);
  build_turned_texture();
  for (int y : {0, 1, 77, 255})
    for (int x : {0, 3, 128, 255})
      EXPECT_EQ(state.roto_texture_turned[256 * y + x], state.roto_texture[256 * (255 - x) + y]);
}

TEST(LensRoto, AColumnCarryMovesIntoTheRowByte) {
  // Texel value = its row. One texel per column, 1.2 texel rows per grid row, start column 200.
  for (int i = 0; i < 65536; i++) state.roto_texture[i] = static_cast<uint8_t>(i >> 8);
  rotozoom_frame(200, 0, 0, 1024);
  EXPECT_EQ(state.roto_image[0][0], 1);   // column 201 of row 1
  EXPECT_EQ(state.roto_image[0][54], 1);  // column 255
  EXPECT_EQ(state.roto_image[0][55], 2);  // column 256: carried into row 2
}

TEST(LensRoto, EqualStepsUseTheUnturnedTextureAndTheTurnedOneSamplesTheSamePlane) {
  for (int i = 0; i < 65536; i++)
    state.roto_texture[i] = static_cast<uint8_t>((i >> 8) * 3 + (i & 255) * 5);
  build_turned_texture();
  std::memset(state.roto_texture_turned, 0, 4096);  // marks where the turned one is read
  // |p2| = |p3|: the unturned texture, whatever the turned one holds.
  rotozoom_frame(10, 20, 700, 700);
  uint8_t equal[kRotoHeight][kRotoWidth];
  std::memcpy(equal, state.roto_image, sizeof equal);
  for (int i = 0; i < 65536; i++) state.roto_texture_turned[i] ^= 0xFF;
  rotozoom_frame(10, 20, 700, 700);
  EXPECT_EQ(0, std::memcmp(equal, state.roto_image, sizeof equal));
  // A quarter turn of the steps reads the turned texture: column k, row n of the grid shows
  // texel (u, v) = ((n + 1) 1.2, 255 - (k + 1)) of the unturned one.
  build_turned_texture();
  rotozoom_frame(0, 0, 1024, 0);
  for (int n = 0; n < kRotoHeight; n++)
    for (int k = 0; k < kRotoWidth; k++) {
      int u = ((n + 1) * 78592) >> 16 & 255, v = 255 - (k + 1);
      ASSERT_EQ(state.roto_image[n][k], state.roto_texture[256 * v + u]) << k << "," << n;
    }
}

}  // namespace
