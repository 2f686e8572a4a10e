// intro_internal.h -- the intro's state and its building blocks: font, text layout, palettes,
// the scrolling landscape and the XOR list that holds the credits still. For state.cpp and tests.
#pragma once
#include <cstdint>

namespace parts::intro {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kFontRows = 30, kFontColumns = 1500;  // the built-in font
constexpr int kGlyphRows = 32;                      // font rows 30 and 31 are empty
constexpr int kBufferStride = 352;                  // scroll and text buffer rows
constexpr int kScrollRows = 500, kTextRows = 186;
constexpr int kLandscapeWidth = 640, kLandscapeRows = 150;
constexpr int kXorPairs = 14999;  // pairs the list holds before its end marker
constexpr uint16_t kXorEnd = 0xFFFF;
constexpr int kScrollEnd = 320;  // the credits end when the window reaches this column

// The glyphs' characters in font order; the first two 0x8F glyphs are replaced by the last.
extern const char kCharset[77];

// The title pages, and the credits pages by page_index (5 and later use the last).

// ---------------------------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------------------------

// A line of text at row y; a page of up to four.
struct Line {
  int32_t y;
  const char* text;
};
struct Page {
  int32_t mark;  // title pages: the position mark that starts the page
  Line lines[4];
  int count;
};

struct IntroState {
  uint8_t font_pixels[kFontColumns][kGlyphRows];  // levels as 0, 64, 128, 192
  int32_t glyph_offset[256], glyph_width[256];
  uint8_t scroll_buffer[kScrollRows * kBufferStride];
  uint8_t text_buffer[kTextRows * kBufferStride];
  uint16_t xor_list[2 * kXorPairs + 2];  // (offset, value) pairs, then kXorEnd
  uint8_t black_palette[768], title_palette[768], plain_palette[768], tinted_palette[768];
  int16_t landscape_in_delta[768], text_in_delta[768], text_out_delta[768];
  uint8_t crossfade_palette[768];
  int32_t scroll_pos;  // next scroll position (window column)
  int32_t page_index;  // credits pages begun so far
  int32_t page_timer;  // credits page phase counter
};

// The position-mark query the part follows: the music's, or a script in tests.
extern uint16_t (*mark_query)();

extern const Page kTitlePages[3];
extern const Page kCreditPages[6];
extern IntroState state;

// ---------------------------------------------------------------------------------------------
// Building blocks
// ---------------------------------------------------------------------------------------------

// The part's set-up: display memory cleared, black palette, landscape window at 0, font,
// palettes and glyph table built.
void set_up();
// Font pixels from the built-in font (30 rows x 1500 columns, low two bits a level).
void load_font(const uint8_t* font);
// Glyph table: walks the font pixels in charset order; the space gets 16 empty columns at 1480.
void build_glyph_table();
// Sum of glyph_width + 2 over the text.
int32_t text_width(const char* text);
// First column of a line: 160 - width / 2.
int32_t text_left(const char* text);
// Lays text out at row y into a buffer of the given stride: OR (titles) or plain stores
// (credits). Columns outside 0..319 are not drawn.
void draw_text(uint8_t* buffer, int32_t stride, int32_t y, const char* text, bool or_pixels);

// The title, plain and tinted palettes and the three fade deltas from the 6-bit intro palette.
void build_palettes(const uint8_t* intro_palette);
// One crossfade component: ((64 - k) x from + k x to) >> 6.
inline uint8_t crossfade_component(int k, uint8_t from, uint8_t to) {
  return static_cast<uint8_t>(((64 - k) * from + k * to) >> 6);
}

// Scroll buffer rows 50..349 from the picture: picture columns 1..352, every row twice.
void fill_landscape(const uint8_t* landscape);
// Moves the window to p: list XOR (optional), new picture columns every
// fourth step, window copy into display_memory; scroll_pos := p + 1.
void scroll_step(int32_t p, bool with_list, const uint8_t* landscape);
// Copies the window at scroll position p (400 rows of 320) into display_memory.
void copy_window(int32_t p);

// xor_list from text_buffer rows 1..183: the horizontal differences, right to left per row.
// Returns the number of pairs.
int32_t build_xor_list();
// Whether the page wait may end at scroll position b (quit aside): on an even position once the
// mark has reached page_index + 4 (the mark is asked only then), or at 319.
inline bool page_wait_over(int32_t b, uint16_t (*mark)(), int32_t page_index) {
  return (b % 2 == 0 && mark() >= page_index + 4) || b >= 319;
}

}  // namespace parts::intro
