// end_scroller.cpp -- the closing text scrolls up the 640 x 350 screen, one scanline
// every two ticks, from a circular band of 401 scanlines stored twice in display memory, so
// that the display start alone does the scrolling. Runs until the user quits.
#include <cstring>

#include "assets/assets.h"
#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/end_scroller/end_scroller_internal.h"
#include "parts/parts.h"

namespace parts::end_scroller {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr int32_t kFontRows = 25, kFontColumns = 1550;
constexpr int32_t kSpaceOffset = 1530, kSpaceWidth = 16;
constexpr int32_t kSecondCopy = kBandLines * kWidth;  // byte 256,640

// The font's glyphs, left to right: A-X, a-z, 0-9, ! ? , . :, two 0x8F, ( ) + - * = ' Z,
// 0x84, 0x94, Y / &.
constexpr char kScrollerCharset[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrstuvwxyz0123456789!?,.:\x8F\x8F()+-*='Z"
    "\x84\x94Y/&";

EndScrollerState state;

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// Whether font column c is 0 in all 25 rows.
static bool column_empty(const uint8_t* font, int32_t c) {
  for (int32_t r = 0; r < kFontRows; r++)
    if (font[r * kFontColumns + c]) return false;
  return true;
}

void load_scroller() {
  EndScrollerState& s = state;
  assets::AssetHandle* h = assets::open_asset("endscrol.txt");
  s.text_length = h ? assets::asset_read(h, s.text_area, kTextBytes) : 0;
  s.text_cursor = 0;
  const uint8_t* font = DATA_BLOB(end_scroller_font_bin).bytes;
  int32_t c = 0;
  for (const char* p = kScrollerCharset; *p && c < kFontColumns; p++) {
    while (c < kFontColumns && column_empty(font, c)) c++;
    int32_t start = c;
    while (c < kFontColumns && !column_empty(font, c)) c++;
    uint8_t code = static_cast<uint8_t>(*p);
    s.glyph_offset[code] = start;
    s.glyph_width[code] = c - start;
  }
  s.glyph_offset[uint8_t{' '}] = kSpaceOffset;
  s.glyph_width[uint8_t{' '}] = kSpaceWidth;
}

// Reads the line at text_cursor. A line keeps its first 99 characters (the rest is skipped up
// to its line feed); text without a final line feed ends its last line, and the text starts
// again after it. A "[" line draws nothing and stands for the blank scanlines its two digits
// give; a "[" line without two digits giving at least 1 is a blank line of text height.
static void read_line() {
  EndScrollerState& s = state;
  int32_t n = 0, w = 0;
  while (s.text_cursor < s.text_length && s.text_area[s.text_cursor] != '\n') {
    uint8_t ch = s.text_area[s.text_cursor++];
    if (n < kLineChars) {
      s.line_chars[n++] = ch;
      w += s.glyph_width[ch] + 2;
    }
  }
  s.line_chars[n] = '\n';
  if (s.text_cursor < s.text_length) s.text_cursor++;  // the line feed
  if (s.text_cursor >= s.text_length) s.text_cursor = 0;
  s.line_length = n;
  s.line_x = (kWidth - 1 - w) / 2;
  s.line_height = kTextLineHeight;
  if (n > 0 && s.line_chars[0] == '[') {
    s.line_length = 0;
    uint8_t d1 = n > 1 ? s.line_chars[1] : 0, d2 = n > 2 ? s.line_chars[2] : 0;
    bool digits = d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9';
    int32_t h = digits ? 10 * (d1 - '0') + (d2 - '0') : 0;
    if (h > 0) s.line_height = h;
  }
}

void scroll_line() {
  EndScrollerState& s = state;
  host::DisplayState& d = host::display;
  if (s.line_row == 0) read_line();
  std::memset(s.row_pixels, 0, sizeof s.row_pixels);
  const uint8_t* font_row = DATA_BLOB(end_scroller_font_bin).bytes + s.line_row * kFontColumns;
  int32_t x = s.line_x;
  for (int32_t i = 0; i < s.line_length; i++) {
    uint8_t ch = s.line_chars[i];
    int32_t width = s.glyph_width[ch];
    if (width > 0) {
      // A line wider than the screen loses what falls outside it.
      int32_t from = x < 0 ? -x : 0, to = x + width > kWidth ? kWidth - x : width;
      if (from < to)
        std::memcpy(s.row_pixels + x + from, font_row + s.glyph_offset[ch] + from,
                    static_cast<size_t>(to - from));
      x += width;
    }
    x += 2;
  }
  uint8_t* band = d.display_memory + s.band_row * kWidth;
  std::memcpy(band, s.row_pixels, kWidth);
  std::memcpy(band + kSecondCopy, s.row_pixels, kWidth);
  s.band_row = (s.band_row + 1) % kBandLines;
  s.line_row = (s.line_row + 1) % s.line_height;
  d.display_start = static_cast<uint32_t>(s.band_row * kWidth);
  if (s.line_chars[0] == '%') s.text_cursor = 0;
}

}  // namespace parts::end_scroller

namespace parts {

// The part: three greys over the background the last part left in entry 0, then a scanline
// every two ticks until the user quits.
void end_scroller_part() {
  using namespace end_scroller;
  host::DisplayState& d = host::display;
  EndScrollerState& s = state;
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  host::wait_frame();
  d.palette[1] = 0x505050;
  d.palette[2] = 0xA0A0A0;
  for (int i = 3; i <= 15; i++) d.palette[i] = 0xF0F0F0;
  s.line_length = s.line_row = s.band_row = 0;
  s.line_height = kTextLineHeight;
  s.line_chars[0] = 0;
  load_scroller();
  while (!host::quit_flag) {
    host::wait_frame();
    host::wait_frame();
    scroll_line();
    host::present_frame();
  }
}

}  // namespace parts
