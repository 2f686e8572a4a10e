// end_scroller_test.cpp -- the end scroller on small texts: the band's wrap and its second
// copy, spacing lines, centring, and text that breaks the rules; the built-in text fits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "parts/end_scroller/end_scroller_internal.h"

namespace {

using namespace parts::end_scroller;

constexpr int32_t kBandBytes = 2 * kBandLines * kWidth;  // both copies of the band

class EndScroller : public ::testing::Test {
 protected:
  void TearDown() override { assets::register_builtin_files(); }
  // Loads text as endscrol.txt and starts the scroller on an empty band.
  void start(const std::string& text) {
    fixture_ = text;
    static assets::ManifestEntry entry;
    entry = {"endscrol.txt", assets::asset_name_key("endscrol.txt"),
             reinterpret_cast<const uint8_t*>(fixture_.data()),
             static_cast<int32_t>(fixture_.size())};
    assets::register_files(&entry, 1);
    EndScrollerState& s = state;
    s.line_row = s.band_row = s.line_length = 0;
    s.line_height = kTextLineHeight;
    s.line_chars[0] = 0;
    std::memset(host::display.display_memory, 0, sizeof host::display.display_memory);
    load_scroller();
  }
  // Whether scanline `band` of the band has any ink.
  static bool inked(int32_t band) {
    const uint8_t* p = host::display.display_memory + band * kWidth;
    for (int32_t x = 0; x < kWidth; x++)
      if (p[x]) return true;
    return false;
  }
  std::string fixture_;
};

// The band wraps after 401 scanlines: display start follows band_row, and every scanline sits
// at both copies, so the 350 lines from any start read the band in order across the seam.
TEST_F(EndScroller, BandWrapsAndBothCopiesAgree) {
  start("Wave\r\n[03\r\nMmm\r\n%\r\n");
  const uint8_t* m = host::display.display_memory;
  for (int32_t step = 1; step <= kBandLines + 30; step++) {
    scroll_line();
    int32_t band = state.band_row;
    ASSERT_EQ(band, step % kBandLines);
    ASSERT_EQ(host::display.display_start, static_cast<uint32_t>(band * kWidth));
  }
  EXPECT_EQ(std::memcmp(m, m + kBandLines * kWidth, kBandLines * kWidth), 0);
  // The window from band_row 30: band lines 30..379 in order, the newest at window line 370.
  for (int32_t line = 0; line < kShownLines; line++)
    ASSERT_EQ(std::memcmp(m + (30 + line) * kWidth, m + (30 + line) % kBandLines * kWidth, kWidth),
              0);
  EXPECT_TRUE(inked(5));  // the first text line
}

// A "[15" line gives 15 blank scanlines, a text line 25, and the text line is centred with its
// carriage return counted as 2 pixels.
TEST_F(EndScroller, SpacingLinesAndCentring) {
  start("[15\r\nA\r\n%\r\n");
  EndScrollerState& s = state;
  for (int i = 0; i < 15; i++) {
    scroll_line();
    ASSERT_EQ(s.line_height, 15);
    ASSERT_FALSE(inked(i)) << i;
  }
  EXPECT_EQ(s.line_row, 0);
  scroll_line();
  EXPECT_EQ(s.line_height, 25);
  EXPECT_EQ(s.line_length, 2);  // "A" and the carriage return
  EXPECT_EQ(s.line_x, (639 - (s.glyph_width[uint8_t{'A'}] + 2) - 2) / 2);
  int ink = 0;
  for (int i = 1; i < 25; i++) {
    scroll_line();
    ink += inked(15 + i);
  }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(s.line_row, 0);
  EXPECT_FALSE(inked(15 + 21));  // font rows 21..24 are blank
}

// Lines longer than 99 characters or wider than 640 pixels, "[" lines without two digits or
// with 00, and a text with no final line feed: nothing is written outside the band, the long
// line is clipped at both edges and the scroll goes on.
TEST_F(EndScroller, BadTextStaysInsideTheBand) {
  std::string text = std::string(150, 'W') + "\r\n[x\r\n[00\r\n[5\r\n" + std::string(60, 'm') +
                     "\r\nlast line without a line feed";
  start(text);
  uint8_t* m = host::display.display_memory;
  std::memset(m + kBandBytes, 0xA5, host::kDisplayBytes - kBandBytes);
  EndScrollerState& s = state;
  bool clipped_both_edges = false;
  for (int32_t step = 0; step < 3000; step++) {
    scroll_line();
    ASSERT_GE(s.line_row, 0);
    ASSERT_LT(s.line_row, s.line_height);
    ASSERT_LE(s.line_length, kLineChars);
    ASSERT_GE(s.text_cursor, 0);
    ASSERT_LE(s.text_cursor, static_cast<int32_t>(text.size()));
    if (step < 25) clipped_both_edges |= s.row_pixels[0] && s.row_pixels[kWidth - 1];
  }
  EXPECT_TRUE(clipped_both_edges);
  for (int32_t i = kBandBytes; i < host::kDisplayBytes; i++) ASSERT_EQ(m[i], 0xA5) << i;
  // The "[" lines without a count stand for a blank text line; the text started over.
  EXPECT_GT(s.band_row, 0);
}

// Every line of the built-in text fits the screen in the built-in font, within 99 characters.
TEST_F(EndScroller, BuiltInTextFitsTheScreen) {
  assets::register_builtin_files();
  assets::AssetHandle* h = assets::open_asset("endscrol.txt");
  ASSERT_NE(h, nullptr);
  std::string text(reinterpret_cast<const char*>(h->data), static_cast<size_t>(h->size));
  start(text);
  const EndScrollerState& s = state;
  size_t begin = 0;
  int lines = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    ASSERT_NE(end, std::string::npos);
    ASSERT_LE(end - begin, 99u);
    int32_t w = 0;
    for (size_t i = begin; i < end; i++) {
      uint8_t ch = static_cast<uint8_t>(text[i]);
      w += s.glyph_width[ch] + 2;
      if (ch != '\r' && text[begin] != '[' && text[begin] != '%') {
        ASSERT_GT(s.glyph_width[ch], 0) << "no glyph for " << int(ch);
      }
    }
    EXPECT_LE(w, kWidth) << text.substr(begin, end - begin);
    begin = end + 1;
    lines++;
  }
  EXPECT_GT(lines, 200);
}

}  // namespace
