// type.h -- text for the forge's painters: FreeType faces over the Debian DejaVu fonts, glyph
// coverage, and a float canvas to compose it on.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace forge::paint {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kCapHeight = 0.729f;  // DejaVu Sans capitals, in em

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

struct Face {
  FT_Library lib;
  FT_Face face;
  FT_Fixed x_scale;
};

// One rendered glyph: coverage rows of a fixed height, with the bitmap's offset to the pen.
struct GlyphBitmap {
  int width = 0, left = 0;
  float advance = 0;
  std::vector<float> cov;  // height x width
};

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

Canvas make_canvas(int w, int h);
// Opens a font at em pixels with the horizontal scale x_scale (unhinted outlines); fails the
// forge when the font is missing.
Face open_face(const char* path, float em, float x_scale);
void close_face(Face* f);
// Renders the glyph of ch: height rows, baseline at row baseline, the pen subpixel to the right.
GlyphBitmap render_glyph(Face* f, uint32_t ch, int height, int baseline, float subpixel);
// Renders text into the canvas with its advance spanning columns x0..x1 (scaled horizontally
// to fit) and capitals from row top to row baseline; letters spaced by tracking columns.
void render_text_span(Canvas* c, const char* font, const char* text, int x0, int x1, int top,
                      int baseline, float tracking);

}  // namespace forge::paint
