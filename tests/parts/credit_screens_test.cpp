// credit_screens_test.cpp -- the credit screens: the glyph table on a small font, the centring
// of a line, one screen's frames (slide in, still from its 73rd frame, hold, slide out), the
// palettes reworked once however often the part runs, and the built-in pictures and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/credit_screens/credit_screens_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"

namespace {

using namespace parts::credit_screens;

constexpr int32_t kFontBytes = kCreditsFontRows * kCreditsFontColumns;

// Inks font column c on row r of a 1,500 x 32 font.
void ink(std::vector<uint8_t>* font, int32_t c, int32_t r = 5) {
  (*font)[static_cast<size_t>(r * kCreditsFontColumns + c)] = 7;
}

// Glyphs run from the next inked column to the next empty one, whatever row carries the ink; a
// glyph that ends at column 1,500 is the last, and the characters after it keep width 0.
TEST(CreditScreens, GlyphTableWalksTheFontColumns) {
  std::vector<uint8_t> font(kFontBytes, 0);
  for (int32_t c = 3; c <= 6; c++) ink(&font, c, c == 5 ? 31 : 0);  // A: 3..6, ink on two rows
  ink(&font, 9);                                                    // B: 9
  for (int32_t c = 20; c <= 29; c++) ink(&font, c, 16);             // C: 20..29
  for (int32_t c = 1490; c < 1500; c++) ink(&font, c);              // D runs into the edge
  CreditScreensState& s = state;
  std::memset(s.glyph_offset, 0, sizeof s.glyph_offset);
  std::memset(s.glyph_width, 0, sizeof s.glyph_width);
  build_glyph_table(font.data());
  struct Case {
    char ch;
    int32_t offset, width;
  } cases[] = {{'A', 3, 4}, {'B', 9, 1}, {'C', 20, 10},  {'D', 1490, 10},
               {'E', 0, 0}, {'-', 0, 0}, {' ', 1468, 8}, {'a', 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.glyph_offset[static_cast<uint8_t>(c.ch)], c.offset) << c.ch;
    EXPECT_EQ(s.glyph_width[static_cast<uint8_t>(c.ch)], c.width) << c.ch;
  }
  build_glyph_table(
      DATA_BLOB(credit_screens_credits_font_bin).bytes);  // the built-in table for the rest
}

// The built-in font: every one of the 47 glyphs has columns, in charset order, with empty
// columns between them, below the space's columns.
TEST(CreditScreens, BuiltInFontHoldsEveryGlyphInOrder) {
  build_glyph_table(DATA_BLOB(credit_screens_credits_font_bin).bytes);
  const CreditScreensState& s = state;
  int32_t end = 0;
  for (const char* p = kCreditsCharset; *p; p++) {
    uint8_t ch = static_cast<uint8_t>(*p);
    ASSERT_GT(s.glyph_width[ch], 0) << *p;
    ASSERT_GT(s.glyph_offset[ch], end == 0 ? -1 : end) << *p;
    end = s.glyph_offset[ch] + s.glyph_width[ch];
  }
  EXPECT_LE(end, kCreditsSpaceOffset);
  EXPECT_EQ(s.glyph_offset[uint8_t{' '}], kCreditsSpaceOffset);
}

// Ink columns of rows [top, top + 32) of the text image: first and last, -1 when blank.
void ink_span(int32_t top, int32_t* first, int32_t* last) {
  *first = *last = -1;
  for (int32_t r = top; r < top + kCreditsFontRows; r++)
    for (int32_t x = 0; x < kTextWidth; x++)
      if (state.credit_text_image[r * kTextWidth + x]) {
        if (*first < 0 || x < *first) *first = x;
        if (x > *last) *last = x;
      }
}

// A line is centred on its width counting 2 columns after every character (a space, a
// character without a glyph); an empty first line keeps its place, so the text starts at 58.
TEST(CreditScreens, LinesAreCentredOnTheirWidthAndKeepTheirPlaces) {
  build_glyph_table(DATA_BLOB(credit_screens_credits_font_bin).bytes);
  const CreditScreensState& s = state;
  auto w = [&](char ch) { return s.glyph_width[static_cast<uint8_t>(ch)] + 2; };
  std::memset(state.credit_text_image, 0, sizeof s.credit_text_image);
  draw_credit_text("\0I\0I I\0I~I\0");
  int32_t first, last;
  ink_span(16, &first, &last);
  EXPECT_EQ(first, -1);
  ink_span(58, &first, &last);
  EXPECT_EQ(first, 160 - w('I') / 2);
  EXPECT_EQ(last, first + w('I') - 3);
  ink_span(100, &first, &last);
  EXPECT_EQ(first, 160 - (2 * w('I') + w(' ')) / 2);
  ink_span(142, &first, &last);  // '~' has no glyph: 2 columns
  EXPECT_EQ(first, 160 - (2 * w('I') + 2) / 2);
  EXPECT_EQ(last, first + 2 * w('I') + 2 - 3);
  for (int32_t r = 0; r < kTextRows; r++) {
    if (r >= 58 && r < 90) continue;
    if ((r >= 100 && r < 132) || (r >= 142 && r < 174)) continue;
    for (int32_t x = 0; x < kTextWidth; x++)
      ASSERT_EQ(s.credit_text_image[r * kTextWidth + x], 0) << x << "," << r;
  }
}

std::vector<uint64_t> frame_hashes;
void hash_frame() {
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 0; i < 128000; i++) h = (h ^ host::display.display_memory[i]) * 1099511628211ull;
  frame_hashes.push_back(h);
}

// One screen: 102 frames of slide in (the first shows nothing, the 73rd on stand still), 200
// held, 59 of slide out (the first four still at rest, the last at drop 193, shift -309).
TEST(CreditScreens, OneScreenSlidesInHoldsAndSlidesOut) {
  platform::headless::reset();
  host::reset_pacer();
  host::reset_display(320, 400, 1.0f);
  if (!state.prepared) prepare_credits();
  frame_hashes.clear();
  host::set_present_hook(hash_frame);
  ASSERT_TRUE(show_credit_screen(4));
  host::set_present_hook(nullptr);
  ASSERT_EQ(frame_hashes.size(), 102u + 200u + 59u);
  std::vector<uint8_t> last(host::display.display_memory, host::display.display_memory + 128000);
  std::memset(host::display.display_memory, 0, 128000);
  hash_frame();
  EXPECT_EQ(frame_hashes[0], frame_hashes.back());  // frame 1: all clear
  draw_credit_frame(0, 0);
  hash_frame();
  uint64_t rest = frame_hashes.back();
  for (size_t f = 72; f < 102 + 200 + 4; f++) ASSERT_EQ(frame_hashes[f], rest) << f;
  EXPECT_NE(frame_hashes[71], rest);
  EXPECT_NE(frame_hashes[306], rest);
  draw_credit_frame(193, -309);
  EXPECT_EQ(std::memcmp(last.data(), host::display.display_memory, 128000), 0);
  // At rest: picture pixel (x, y) + 16 on rows 2y and 2y + 1 from column 80.
  draw_credit_frame(0, 0);
  const uint8_t* pic =
      DATA_BLOB(credit_screens_credit_pictures_bin).bytes + 4 * kPictureBytes + kPictureHeader;
  for (int32_t y = 0; y < 100; y += 33)
    for (int32_t x = 0; x < 160; x += 7) {
      ASSERT_EQ(host::display.display_memory[2 * y * 320 + 80 + x], pic[y * 160 + x] + 16);
      ASSERT_EQ(host::display.display_memory[(2 * y + 1) * 320 + 80 + x], pic[y * 160 + x] + 16);
    }
}

// Quit before the first screen: no frame, but the palettes are reworked on the first run only;
// a second run of the part (the sequence looping) leaves them as they are.
TEST(CreditScreens, PalettesAreReworkedOncePerProgramRun) {
  platform::headless::reset();
  host::reset_pacer();
  host::reset_display(320, 400, 1.0f);
  host::quit_flag = true;
  for (int run = 0; run < 3; run++) parts::credit_screens_part();
  host::quit_flag = false;
  EXPECT_EQ(platform::headless::last_picture().presents, 0u);
  const uint8_t* original = DATA_BLOB(credit_screens_credit_pictures_bin).bytes;
  for (int32_t k = 0; k < kCreditScreens; k++) {
    const uint8_t* was = original + k * kPictureBytes + 16;
    const uint8_t* now = state.credit_pictures + k * kPictureBytes + 16;
    for (int32_t e = 0; e < 10; e++)
      for (int32_t c = 0; c < 3; c++) ASSERT_EQ(now[e * 3 + c], 7 * e) << k << "," << e;
    EXPECT_EQ(std::memcmp(now + 30, was + 30, 18), 0) << k;  // entries 10..15 as they were
    EXPECT_EQ(std::memcmp(now + 48, was, 240 * 3), 0) << k;  // 0..239 moved up to 16..255
  }
}

// The built-in pictures: the picture header with 160 x 100 and no pixel of 240 or more (which
// would show through the grey ramp); every line of every text fits the screen.
TEST(CreditScreens, BuiltInPicturesAndTextsFit) {
  data::Blob blob = DATA_BLOB(credit_screens_credit_pictures_bin);
  ASSERT_EQ(blob.size, kCreditScreens * kPictureBytes);
  for (int32_t k = 0; k < kCreditScreens; k++) {
    const uint8_t* p = blob.bytes + k * kPictureBytes;
    EXPECT_EQ(p[2] | p[3] << 8, 160);
    EXPECT_EQ(p[4] | p[5] << 8, 100);
    EXPECT_EQ(p[8] | p[9] << 8, 49);
    for (int32_t i = 0; i < 16000; i++) ASSERT_LT(p[kPictureHeader + i], 240) << k;
  }
  build_glyph_table(DATA_BLOB(credit_screens_credits_font_bin).bytes);
  for (const char* text : kCreditTexts) {
    int32_t lines = 0;
    for (const char* line = text; line == text || *line; line += std::strlen(line) + 1, lines++) {
      int32_t w = 0;
      for (const char* p = line; *p; p++) w += state.glyph_width[static_cast<uint8_t>(*p)] + 2;
      EXPECT_LE(w, 320) << line;
    }
    EXPECT_LE(lines, 4) << text;
  }
}

}  // namespace
