// font.cpp -- the intro's anti-aliased font: DejaVu glyphs rasterised by FreeType at half width
// (the 320 x 400 mode has pixels twice as wide as tall), cut into four levels, laid out in
// charset order; then the two 215-column emblems that together form the demo's title.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/forge/intro/intro.h"
#include "tools/forge/paint/raster.h"
#include "tools/forge/paint/type.h"

namespace forge::intro {

using namespace paint;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr float kTextEm = 26.0f;     // pixel size of the text glyphs (rows)
constexpr int kBaseline = 24;        // font row of the text baseline
constexpr float kTextWidth = 0.56f;  // horizontal scale: a touch wider than square pixels
constexpr int kGlyphGap = 3;         // empty columns between glyphs
constexpr int kTitleRows = 49;       // the emblems drawn at rows 160 and 179 cover 49 rows
constexpr int kEmblemOverlap = 19;   // the lower emblem starts 19 rows below the upper

// The glyphs in font order (the part's charset); 0x8F and 0x99 are the emblems, drawn apart.
static const char kGlyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrstuvwxyz0123456789!?,.:";
static const char kGlyphsAfterOrnaments[] = "()+-*='";

// ---------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------

// A brightness 0..1 (coverage times the region's light) to a level 0..3: the nearest of the
// greys 0, 10, 30 and 63 on a gamma-lightened scale, so that edges stay soft.
static uint8_t level_of(float v) {
  if (v < 0.07f) return 0;
  if (v < 0.30f) return 1;
  if (v < 0.70f) return 2;
  return 3;
}

// ---------------------------------------------------------------------------------------------
// Text glyphs
// ---------------------------------------------------------------------------------------------

// Pastes a glyph's levels into the font at column x; returns its width in columns (the columns
// between its first and last non-empty one; every one of them is made non-empty).
static int paste_glyph(const GlyphBitmap& g, Bytes* font, int x) {
  int first = g.width, last = -1;
  for (int c = 0; c < g.width; c++)
    for (int r = 0; r < kFontRows; r++)
      if (level_of(g.cov[static_cast<size_t>(r * g.width + c)])) {
        first = std::min(first, c);
        last = std::max(last, c);
      }
  if (last < 0) fail("a glyph without pixels");
  for (int c = first; c <= last; c++) {
    int best_row = 0;
    bool any = false;
    for (int r = 0; r < kFontRows; r++) {
      float v = g.cov[static_cast<size_t>(r * g.width + c)];
      uint8_t l = level_of(v);
      (*font)[static_cast<size_t>(r * kFontColumns + x + c - first)] = l;
      any |= l != 0;
      if (v > g.cov[static_cast<size_t>(best_row * g.width + c)]) best_row = r;
    }
    if (!any) (*font)[static_cast<size_t>(best_row * kFontColumns + x + c - first)] = 1;
  }
  return last - first + 1;
}

// ---------------------------------------------------------------------------------------------
// The title emblems
// ---------------------------------------------------------------------------------------------

// The two-row title, 215 x 49 levels: chrome capitals over a horizon line, their reflection
// below it in fading scanlines.
static std::vector<uint8_t> paint_title() {
  constexpr int W = kEmblemWidth, H = kTitleRows;
  constexpr int kTop = 1, kBase = 26, kHorizon = 28;
  Canvas letters = make_canvas(W, H);
  render_text_span(&letters, kSansBold, "ZENTROVIA", 3, 189, kTop, kBase, 2.0f);
  // Two heavy pluses, raised to the capitals' top (as in the logo picture).
  for (int x0 : {191, 202})
    for (int y = kTop; y < kTop + 17; y++)
      for (int x = x0; x < x0 + 9; x++)
        if ((x >= x0 + 3 && x <= x0 + 5) || (y >= kTop + 6 && y <= kTop + 10)) letters.at(x, y) = 1;
  std::vector<uint8_t> out(static_cast<size_t>(W * H), 0);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      float light = 0;
      if (y <= kBase) {
        // chrome: white above the split, mid grey below it, a dark seam between
        float cov = letters.get(x, y);
        float t = static_cast<float>(y - kTop) / static_cast<float>(kBase - kTop);
        float shade = t < 0.52f ? 1.0f : t < 0.60f ? 0.12f : 0.55f - 0.15f * (t - 0.6f);
        light = cov * shade;
      } else if (y == kHorizon) {
        float d = std::fabs(static_cast<float>(x) - (W - 1) / 2.0f) / ((W - 1) / 2.0f);
        light = 0.45f - 0.37f * d * d;
      } else if (y > kHorizon && (y - kHorizon) % 2 == 1) {
        float j = static_cast<float>(y - kHorizon - 1);
        float src = static_cast<float>(kBase) - j * 1.25f;
        float cov = src < kTop ? 0 : letters.get(x, static_cast<int>(std::lround(src)));
        light = cov * 0.5f * (1.0f - j / 22.0f);
      }
      out[static_cast<size_t>(y * W + x)] = level_of(light);
    }
  return out;
}

// Copies rows first..first+29 of the title into the font at column x, keeping only the rows
// in keep_first..keep_last (title rows); the rest of the emblem stays empty.
static void paste_emblem(const std::vector<uint8_t>& title, Bytes* font, int x, int first,
                         int keep_first, int keep_last) {
  for (int r = 0; r < kFontRows; r++) {
    int tr = first + r;
    if (tr < keep_first || tr > keep_last) continue;
    for (int c = 0; c < kEmblemWidth; c++)
      (*font)[static_cast<size_t>(r * kFontColumns + x + c)] =
          title[static_cast<size_t>(tr * kEmblemWidth + c)];
  }
}

// Whether every column of an emblem has a pixel (an empty one would split the glyph).
static bool emblem_solid(const Bytes& font, int x) {
  for (int c = 0; c < kEmblemWidth; c++) {
    bool any = false;
    for (int r = 0; r < kFontRows; r++)
      any |= font[static_cast<size_t>(r * kFontColumns + x + c)] != 0;
    if (!any) return false;
  }
  return true;
}

// The glyphs in charset order, the ornaments, then the two emblems at 1015 and 1232.
Bytes rasterise_font() {
  Bytes font(kFontRows * kFontColumns + 1, 0);
  Face f = open_face(kSansBold, kTextEm, kTextWidth);
  int x = 0;
  for (const char* p = kGlyphs; *p; p++)
    x +=
        paste_glyph(render_glyph(&f, static_cast<uint8_t>(*p), kFontRows, kBaseline, 0), &font, x) +
        kGlyphGap;
  // Two ornaments that stand where the charset has two early 0x8F (replaced by the emblem).
  for (int i = 0; i < 2; i++)
    x += paste_glyph(render_glyph(&f, 0x25C6, kFontRows, kBaseline, 0), &font, x) + kGlyphGap;
  for (const char* p = kGlyphsAfterOrnaments; *p; p++)
    x +=
        paste_glyph(render_glyph(&f, static_cast<uint8_t>(*p), kFontRows, kBaseline, 0), &font, x) +
        kGlyphGap;
  close_face(&f);
  if (x > kEmblemTop) fail("the glyphs run into the title emblems");
  std::vector<uint8_t> title = paint_title();
  // Upper emblem: title rows 0..28 (the capitals and the horizon line); lower emblem: rows
  // 19..48, of which only the horizon (28) and the reflection below it are drawn.
  paste_emblem(title, &font, kEmblemTop, 0, 0, 28);
  paste_emblem(title, &font, kEmblemBottom, kEmblemOverlap, 28, kTitleRows - 1);
  if (!emblem_solid(font, kEmblemTop) || !emblem_solid(font, kEmblemBottom))
    fail("a title emblem has an empty column");
  return font;
}

}  // namespace forge::intro
