// font.cpp -- the credits font: DejaVu Sans Bold capitals at half width (the 320 x 400 mode's
// pixels are twice as wide as tall), 24 rows tall, shaded like brushed metal in the ten greys
// of the screens' ramp, with a soft shadow below and to the right.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "parts/credit_screens/credit_texts.h"
#include "tools/forge/credit_screens/credit_screens.h"
#include "tools/forge/paint/type.h"

namespace forge::credit_screens {

using parts::credit_screens::kCreditsCharset;
using parts::credit_screens::kCreditsFontColumns;
using parts::credit_screens::kCreditsFontRows;
using parts::credit_screens::kCreditsSpaceOffset;
using parts::credit_screens::kCreditsSpaceWidth;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kCapTop = 3, kBaseline = 27;  // capitals on rows 3..26
constexpr float kWidthScale = 0.58f;
constexpr int kGlyphGap = 3;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Light of the metal at font row r: bright above the seam, a dark seam, a warm lower half.
static float metal(int r) {
  float t = static_cast<float>(r - kCapTop) / static_cast<float>(kBaseline - kCapTop);
  if (t < 0.50f) return 1.0f - 0.18f * t;
  if (t < 0.58f) return 0.55f;
  return 0.78f - 0.12f * (t - 0.58f);
}

// Pastes one glyph at column x: levels from coverage and metal, the shadow where no ink is;
// returns the width (every column between its first and last made non-empty).
static int paste_glyph(const paint::GlyphBitmap& g, Bytes* font, int x) {
  const int rows = kCreditsFontRows, w = g.width + 1;
  std::vector<uint8_t> levels(static_cast<size_t>(rows * w), 0);
  auto cov = [&](int c, int r) {
    return c < 0 || r < 0 || c >= g.width || r >= rows
               ? 0.0f
               : g.cov[static_cast<size_t>(r * g.width + c)];
  };
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < w; c++) {
      float ink = cov(c, r) * metal(r);
      float shadow = cov(c - 1, r - 2) * 0.25f;
      float v = std::max(ink, shadow * (1 - cov(c, r)));
      levels[static_cast<size_t>(r * w + c)] = static_cast<uint8_t>(std::lround(v * 9));
    }
  int first = w, last = -1;
  for (int c = 0; c < w; c++)
    for (int r = 0; r < rows; r++)
      if (levels[static_cast<size_t>(r * w + c)]) {
        first = std::min(first, c);
        last = std::max(last, c);
      }
  if (last < 0) fail("credits font: a glyph without pixels");
  for (int c = first; c <= last; c++) {
    bool any = false;
    for (int r = 0; r < rows; r++) {
      uint8_t l = levels[static_cast<size_t>(r * w + c)];
      (*font)[static_cast<size_t>(r * kCreditsFontColumns + x + c - first)] = l;
      any |= l != 0;
    }
    // A gap inside a glyph (the quotation mark) is bridged by one dark pixel on the cap line.
    if (!any) (*font)[static_cast<size_t>(kCapTop * kCreditsFontColumns + x + c - first)] = 1;
  }
  return last - first + 1;
}

Bytes paint_credits_font() {
  Bytes font(static_cast<size_t>(kCreditsFontRows * kCreditsFontColumns), 0);
  float em = static_cast<float>(kBaseline - kCapTop) / paint::kCapHeight;
  paint::Face f = paint::open_face(paint::kSansBold, em, kWidthScale);
  int x = 0;
  for (const char* p = kCreditsCharset; *p; p++)
    x += paste_glyph(
             paint::render_glyph(&f, static_cast<uint8_t>(*p), kCreditsFontRows, kBaseline, 0),
             &font, x) +
         kGlyphGap;
  paint::close_face(&f);
  if (x > kCreditsSpaceOffset) fail("credits font: the glyphs run into the space");
  return font;
}

int line_width(const Bytes& font, const char* line) {
  int width[256] = {};
  auto empty = [&](int c) {
    for (int r = 0; r < kCreditsFontRows; r++)
      if (font[static_cast<size_t>(r * kCreditsFontColumns + c)]) return false;
    return true;
  };
  int c = 0;
  for (const char* p = kCreditsCharset; *p; p++) {
    while (c < kCreditsFontColumns && empty(c)) c++;
    int start = c;
    while (c < kCreditsFontColumns && !empty(c)) c++;
    width[static_cast<uint8_t>(*p)] = c - start;
  }
  width[uint8_t{' '}] = kCreditsSpaceWidth;
  int w = 0;
  for (const char* p = line; *p; p++) w += width[static_cast<uint8_t>(*p)] + 2;
  return w;
}

}  // namespace forge::credit_screens
