// scroller_font.cpp -- the end scroller's font: DejaVu Sans Bold rasterised by FreeType at 19
// pixels, cut into the three greys of the scroller's palette, laid out in its charset order.
#include <algorithm>
#include <cstring>

#include "tools/forge/end_scroller/end_scroller.h"
#include "tools/forge/paint/type.h"

namespace forge::end_scroller {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr float kEm = 19.0f;   // pixel size of the glyphs
constexpr int kBaseline = 16;  // font row of the baseline; descenders reach row 20
constexpr int kInkRows = 21;   // rows 21..24 stay empty
constexpr int kGlyphGap = 4;   // empty columns between glyphs

// The glyphs in font order, as Unicode: A-X, a-z, 0-9, ! ? , . : two A-rings (the charset's two
// 0x8F), ( ) + - * = ' Z, a-umlaut (0x84), o-umlaut (0x94), Y / &.
static const char32_t kGlyphs[] =
    U"ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrstuvwxyz0123456789!?,.:\u00C5\u00C5()+-*='Z"
    U"\u00E4\u00F6Y/&";
// The same characters as the scroller's charset bytes.
static const char kCharset[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrstuvwxyz0123456789!?,.:\x8F\x8F()+-*='Z"
    "\x84\x94Y/&";

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Coverage to a grey: 0, 1 (80), 2 (160), 3 (240); the soft edge keeps the greys' steps.
static uint8_t level_of(float v) {
  if (v < 0.12f) return 0;
  if (v < 0.40f) return 1;
  if (v < 0.72f) return 2;
  return 3;
}

// Pastes a glyph at column x; returns its width (first to last non-empty column, with every
// column between made non-empty so that the glyph stays one run).
static int paste_glyph(const paint::GlyphBitmap& g, Bytes* font, int x) {
  int first = g.width, last = -1;
  for (int c = 0; c < g.width; c++)
    for (int r = 0; r < kInkRows; r++)
      if (level_of(g.cov[static_cast<size_t>(r * g.width + c)])) {
        first = std::min(first, c);
        last = std::max(last, c);
      }
  if (last < 0) fail("scroller font: a glyph without pixels");
  for (int c = first; c <= last; c++) {
    int best = 0;
    bool any = false;
    for (int r = 0; r < kInkRows; r++) {
      float v = g.cov[static_cast<size_t>(r * g.width + c)];
      uint8_t l = level_of(v);
      (*font)[static_cast<size_t>(r * kFontColumns + x + c - first)] = l;
      any |= l != 0;
      if (v > g.cov[static_cast<size_t>(best * g.width + c)]) best = r;
    }
    if (!any) (*font)[static_cast<size_t>(best * kFontColumns + x + c - first)] = 1;
  }
  return last - first + 1;
}

Bytes paint_font() {
  Bytes font(kFontRows * kFontColumns + 2, 0);
  paint::Face f = paint::open_face(paint::kSansBold, kEm, 1.0f);
  int x = 0;
  for (const char32_t* p = kGlyphs; *p; p++) {
    paint::GlyphBitmap g =
        paint::render_glyph(&f, static_cast<uint32_t>(*p), kInkRows, kBaseline, 0);
    x += paste_glyph(g, &font, x) + kGlyphGap;
  }
  paint::close_face(&f);
  if (x > kSpaceOffset) fail("scroller font: the glyphs run into the space");
  return font;
}

// Glyph widths as the scroller's glyph table finds them: empty columns skipped, a glyph runs
// to the next empty column; a later entry for the same byte replaces an earlier one.
int32_t line_width(const Bytes& font, const uint8_t* line, int32_t length) {
  int32_t width[256] = {};
  auto empty = [&](int c) {
    for (int r = 0; r < kFontRows; r++)
      if (font[static_cast<size_t>(r * kFontColumns + c)]) return false;
    return true;
  };
  int c = 0;
  for (const char* p = kCharset; *p && c < kFontColumns; p++) {
    while (c < kFontColumns && empty(c)) c++;
    int start = c;
    while (c < kFontColumns && !empty(c)) c++;
    width[static_cast<uint8_t>(*p)] = c - start;
  }
  width[uint8_t{' '}] = kSpaceWidth;
  int32_t w = 0;
  for (int32_t i = 0; i < length; i++) w += width[line[i]] + 2;
  return w;
}

}  // namespace forge::end_scroller
