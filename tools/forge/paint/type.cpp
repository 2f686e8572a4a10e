// type.cpp -- FreeType glyph coverage and text spans for the forge's painters.
#include "tools/forge/paint/type.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/forge/forge.h"

namespace forge::paint {

// An empty canvas.
Canvas make_canvas(int w, int h) {
  return {w, h, std::vector<float>(static_cast<size_t>(w * h), 0.0f)};
}

// ---------------------------------------------------------------------------------------------
// FreeType
// ---------------------------------------------------------------------------------------------

// Opens a font at em pixels with the horizontal scale x_scale (unhinted outlines).
Face open_face(const char* path, float em, float x_scale) {
  Face f{};
  if (FT_Init_FreeType(&f.lib) || FT_New_Face(f.lib, path, 0, &f.face))
    fail("cannot open the DejaVu font (install fonts-dejavu-core)");
  FT_Set_Char_Size(f.face, 0, static_cast<FT_F26Dot6>(em * 64), 72, 72);
  f.x_scale = static_cast<FT_Fixed>(x_scale * 65536);
  return f;
}

// Releases a face and its library.
void close_face(Face* f) {
  FT_Done_Face(f->face);
  FT_Done_FreeType(f->lib);
}

// Renders the glyph of ch alone: coverage rows (height rows, baseline at row baseline) and the
// bitmap's left offset relative to the pen.
GlyphBitmap render_glyph(Face* f, uint32_t ch, int height, int baseline, float subpixel) {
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

// Renders text into a canvas with its ink spanning columns x0..x1 and caps from row top to row
// baseline; letters spaced by tracking columns.
void render_text_span(Canvas* c, const char* font, const char* text, int x0, int x1, int top,
                      int baseline, float tracking) {
  float cap = static_cast<float>(baseline - top);
  float em = cap / kCapHeight;
  // Measure at scale 1, then scale horizontally to fill the span.
  Face f = open_face(font, em, 1.0f);
  float width = 0;
  int n = static_cast<int>(std::strlen(text));
  for (int i = 0; i < n; i++)
    width += render_glyph(&f, static_cast<uint8_t>(text[i]), c->height, baseline, 0).advance;
  close_face(&f);
  float span = static_cast<float>(x1 - x0) - tracking * static_cast<float>(n - 1);
  float scale = span / width;
  f = open_face(font, em, scale);
  float pen = static_cast<float>(x0);
  for (int i = 0; i < n; i++) {
    float base = std::floor(pen);
    GlyphBitmap g =
        render_glyph(&f, static_cast<uint8_t>(text[i]), c->height, baseline, pen - base);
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

}  // namespace forge::paint
