// end_scroller_internal.h -- the end scroller's state and its two stages, for the part, its
// tests and benchmarks.
#pragma once
#include <cstdint>

namespace parts::end_scroller {

constexpr int32_t kTextBytes = 60000;
constexpr int32_t kLineChars = 99;  // characters kept of a line; the rest of it is skipped
constexpr int32_t kWidth = 640, kShownLines = 350;
constexpr int32_t kBandLines = 401;  // the circular band, stored twice in display memory
constexpr int32_t kTextLineHeight = 25;

struct EndScrollerState {
  uint8_t text_area[kTextBytes];
  int32_t text_length;  // bytes read into text_area
  int32_t text_cursor;  // offset of the next line to read
  uint8_t line_chars[kLineChars + 1];
  int32_t line_length;  // characters to draw (0 for a "[" line)
  int32_t line_x;
  int32_t line_height;  // scanlines of the current line
  int32_t line_row;     // scanline within the current line
  int32_t band_row;     // next scanline of the band, 0..400
  uint8_t row_pixels[kWidth];
  int32_t glyph_offset[256], glyph_width[256];
};
extern EndScrollerState state;

// Reads endscrol.txt from the asset store into text_area and builds the glyph table from the
// built-in font.
void load_scroller();
// One scanline: reads the next line when the current one is done, builds the scanline, stores
// it at band_row and band_row + 401, and moves display_start on.
void scroll_line();

}  // namespace parts::end_scroller
