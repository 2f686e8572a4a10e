// font.cpp -- the intro's anti-aliased font: DejaVu glyphs rasterised by FreeType at half width
// (the 320 x 400 mode has pixels twice as wide as tall), cut into four levels, laid out in
// charset order; then the two 215-column emblems that together form the demo's title.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/forge/opening/opening.h"
#include "tools/forge/opening/raster.h"

namespace forge::opening {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kTextEm = 24.0f;      // pixel size of the text glyphs (rows)
constexpr int kBaseline = 23;         // font row of the text baseline
constexpr int kGlyphGap = 3;          // empty columns between glyphs
constexpr int kTitleRows = 49;        // the emblems drawn at rows 160 and 179 cover 49 rows
constexpr int kEmblemOverlap = 19;    // the lower emblem starts 19 rows below the upper

// The glyphs in font order (the part's charset); 0x8F and 0x99 are the emblems, drawn apart.
static const char kGlyphs[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrstuvwxyz0123456789!?,.:";
static const char kGlyphsAfterOrnaments[] = "()+-*='";

// ---------------------------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------------------------

// A float coverage canvas, 0..1.
struct Canvas {
  int width, height;
  std::vector<float> v;
  float& at(int x, int y) { return v[static_cast<size_t>(y * width + x)]; }
  float get(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : v[static_cast<size_t>(y * width + x)];
  }
};

static Canvas make_canvas(int w, int h) { return {w, h, std::vector<float>(static_cast<size_t>(w * h), 0.0f)}; }

// ---------------------------------------------------------------------------------------------
// FreeType
// ---------------------------------------------------------------------------------------------

struct Face {
  FT_Library lib;
  FT_Face face;
  FT_Fixed x_scale;
};

// Opens a font at em pixels with the horizontal scale x_scale (unhinted outlines).
static Face open_face(const char* path, float em, float x_scale) {
  Face f{};
  if (FT_Init_FreeType(&f.lib) || FT_New_Face(f.lib, path, 0, &f.face))
    fail("cannot open the DejaVu font (install fonts-dejavu-core)");
  FT_Set_Char_Size(f.face, 0, static_cast<FT_F26Dot6>(em * 64), 72, 72);
  f.x_scale = static_cast<FT_Fixed>(x_scale * 65536);
  return f;
}

static void close_face(Face* f) {
  FT_Done_Face(f->face);
  FT_Done_FreeType(f->lib);
}

// Renders the glyph of ch alone: coverage rows (height rows, baseline at row baseline) and the
// bitmap's left offset relative to the pen.
struct GlyphBitmap {
  int width = 0, left = 0;
  float advance = 0;
  std::vector<float> cov;  // height x width
};
static GlyphBitmap render_glyph(Face* f, uint32_t ch, int height, int baseline, float subpixel) {
  GlyphBitmap g;
  FT_Matrix m{f->x_scale, 0, 0, 0x10000};
  FT_Vector delta{static_cast<FT_Pos>(subpixel * 64), 0};
  FT_Set_Transform(f->face, &m, &delta);
  if (FT_Load_Char(f->face, ch, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) fail("FreeType glyph");
  const FT_GlyphSlot s = f->face->glyph;
  const FT_Bitmap& b = s->bitmap;
  g.width = static_cast<int>(b.width);
  g.left = s->bitmap_left;
  g.advance = static_cast<float>(s->advance.x) / 64.0f;
  g.cov.assign(static_cast<size_t>(height * g.width), 0.0f);
  for (int y = 0; y < static_cast<int>(b.rows); y++) {
    int row = baseline - s->bitmap_top + y;
    if (row < 0 || row >= height) continue;
    for (int x = 0; x < g.width; x++)
      g.cov[static_cast<size_t>(row * g.width + x)] = b.buffer[y * b.pitch + x] / 255.0f;
  }
  return g;
}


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

// Renders text into a canvas with its ink spanning columns x0..x1 and caps from row top to row
// baseline; letters spaced by tracking columns.
static void render_title_text(Canvas* c, const char* text, int x0, int x1, int top, int baseline,
                              float tracking) {
  float cap = static_cast<float>(baseline - top);
  float em = cap / 0.729f;  // DejaVu's capital height
  // Measure at scale 1, then scale horizontally to fill the span.
  Face f = open_face(kTitleFont, em, 1.0f);
  float width = 0;
  int n = static_cast<int>(std::strlen(text));
  for (int i = 0; i < n; i++) width += render_glyph(&f, static_cast<uint8_t>(text[i]), c->height, baseline, 0).advance;
  close_face(&f);
  float span = static_cast<float>(x1 - x0) - tracking * static_cast<float>(n - 1);
  float scale = span / width;
  f = open_face(kTitleFont, em, scale);
  float pen = static_cast<float>(x0);
  for (int i = 0; i < n; i++) {
    float base = std::floor(pen);
    GlyphBitmap g = render_glyph(&f, static_cast<uint8_t>(text[i]), c->height, baseline, pen - base);
    for (int y = 0; y < c->height; y++)
      for (int x = 0; x < g.width; x++) {
        int cx = static_cast<int>(base) + g.left + x;
        if (cx < 0 || cx >= c->width) continue;
        float& v = c->at(cx, y);
        v = std::min(1.0f, v + g.cov[static_cast<size_t>(y * g.width + x)]);
      }
    pen += g.advance + tracking;
  }
  close_face(&f);
}

// The two-row title, 215 x 49 levels: chrome capitals over a horizon line, their reflection
// below it in fading scanlines.
static std::vector<uint8_t> paint_title() {
  constexpr int W = kEmblemWidth, H = kTitleRows;
  constexpr int kTop = 1, kBase = 26, kHorizon = 28;
  Canvas letters = make_canvas(W, H);
  render_title_text(&letters, "ZENTROVIA++", 3, W - 3, kTop, kBase, 2.0f);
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
      (*font)[static_cast<size_t>(r * kFontColumns + x + c)] = title[static_cast<size_t>(tr * kEmblemWidth + c)];
  }
}

// Whether every column of an emblem has a pixel (an empty one would split the glyph).
static bool emblem_solid(const Bytes& font, int x) {
  for (int c = 0; c < kEmblemWidth; c++) {
    bool any = false;
    for (int r = 0; r < kFontRows; r++) any |= font[static_cast<size_t>(r * kFontColumns + x + c)] != 0;
    if (!any) return false;
  }
  return true;
}

Bytes rasterise_font() {
  Bytes font(kFontRows * kFontColumns + 1, 0);
  Face f = open_face(kTextFont, kTextEm, 0.5f);
  int x = 0;
  for (const char* p = kGlyphs; *p; p++)
    x += paste_glyph(render_glyph(&f, static_cast<uint8_t>(*p), kFontRows, kBaseline, 0), &font, x) + kGlyphGap;
  // Two ornaments that stand where the charset has two early 0x8F (replaced by the emblem).
  for (int i = 0; i < 2; i++)
    x += paste_glyph(render_glyph(&f, 0x25C6, kFontRows, kBaseline, 0), &font, x) + kGlyphGap;
  for (const char* p = kGlyphsAfterOrnaments; *p; p++)
    x += paste_glyph(render_glyph(&f, static_cast<uint8_t>(*p), kFontRows, kBaseline, 0), &font, x) + kGlyphGap;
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

}  // namespace forge::opening
