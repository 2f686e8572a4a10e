// intro_text.cpp -- the intro's anti-aliased font: level pixels, the glyph table, line layout.
#include <cstring>

#include "parts/intro/intro_internal.h"

namespace parts::intro {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

// A-X, a-z, 0-9, ! ? , . : then two 0x8F, then ( ) + - * = ' and the two title emblems.
const char kCharset[77] =
    "ABCDEFGHIJKLMNOPQRSTUVWX"
    "abcdefghijklmnopqrstuvwxyz"
    "0123456789"
    "!?,.:"
    "\x8F\x8F"
    "()+-*='"
    "\x8F\x99";

const Page kTitlePages[3] = {
    {1, {{120, "A"}, {160, "Brannoch"}, {200, "Production"}}, 3},
    {2, {{160, "First Presented"}, {200, "at Varnhall 93"}}, 2},
    {3, {{120, "in"}, {160, "\x8F"}, {179, "\x99"}}, 3},
};
const Page kCreditPages[6] = {
    {0, {{50, "Graphics"}, {90, "Vennik"}, {130, "Dorsk"}}, 3},
    {0, {{50, "Music"}, {90, "Moravelt"}, {130, "Drevik"}}, 3},
    {0, {{30, "Code"}, {70, "Oxl"}, {110, "Bemm"}, {148, "Kestrove"}}, 4},
    {0, {{50, "Additional Design"}, {90, "Ulvane"}, {130, "Thrae"}}, 3},
    {0, {}, 0},
    {0, {{80, "BUG BUG BUG"}, {130, "Timing error"}}, 2},  // the music and the scroll drifted
};

constexpr int kSpaceOffset = 1480, kSpaceWidth = 16;
constexpr int kLineCentre = 160, kLineWidth = 320;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Whether font column c is empty in all 32 rows.
static bool column_empty(int c) {
  for (int r = 0; r < kGlyphRows; r++)
    if (state.font_pixels[c][r]) return false;
  return true;
}

// Levels 0..3 of the built-in font as palette groups.
void load_font(const uint8_t* font) {
  std::memset(state.font_pixels, 0, sizeof state.font_pixels);
  for (int r = 0; r < kFontRows; r++)
    for (int c = 0; c < kFontColumns; c++)
      state.font_pixels[c][r] = static_cast<uint8_t>((font[r * kFontColumns + c] & 3) << 6);
}

// Glyph offsets and widths by character code.
void build_glyph_table() {
  IntroState& s = state;
  std::memset(s.glyph_offset, 0, sizeof s.glyph_offset);
  std::memset(s.glyph_width, 0, sizeof s.glyph_width);
  int cursor = 0;
  for (int i = 0; i < 76 && cursor < kFontColumns; i++) {
    while (cursor < kFontColumns && column_empty(cursor)) cursor++;
    if (cursor == kFontColumns) break;
    int start = cursor;
    while (cursor < kFontColumns && !column_empty(cursor)) cursor++;
    uint8_t code = static_cast<uint8_t>(kCharset[i]);
    s.glyph_offset[code] = start;
    s.glyph_width[code] = cursor - start;
  }
  constexpr uint8_t kSpace = ' ';
  s.glyph_offset[kSpace] = kSpaceOffset;
  s.glyph_width[kSpace] = kSpaceWidth;
}

// Width of a line in columns.
int32_t text_width(const char* text) {
  int32_t width = 0;
  for (const char* p = text; *p; p++) width += state.glyph_width[static_cast<uint8_t>(*p)] + 2;
  return width;
}

// Left column of a centred line.
int32_t text_left(const char* text) { return kLineCentre - text_width(text) / 2; }

// A centred line of glyphs into a buffer.
void draw_text(uint8_t* buffer, int32_t stride, int32_t y, const char* text, bool or_pixels) {
  const IntroState& s = state;
  int32_t x = text_left(text);
  for (const char* p = text; *p; p++) {
    uint8_t code = static_cast<uint8_t>(*p);
    for (int32_t c = 0; c < s.glyph_width[code]; c++) {
      int32_t column = x + c;
      if (column < 0 || column >= kLineWidth) continue;
      const uint8_t* glyph = s.font_pixels[s.glyph_offset[code] + c];
      uint8_t* out = buffer + y * stride + column;
      for (int r = 0; r < kGlyphRows; r++, out += stride)
        *out = or_pixels ? static_cast<uint8_t>(*out | glyph[r]) : glyph[r];
    }
    x += s.glyph_width[code] + 2;
  }
}

}  // namespace parts::intro
