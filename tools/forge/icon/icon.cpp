// icon.cpp -- the icon painter. Everything is laid out in fractions of the icon's side, so each
// size is painted afresh (no scaling of a smaller picture): the glyph's coverage comes from the
// font at that size, the outline and bevel are as many pixels wide as the size allows.
#include "tools/forge/icon/icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/forge/logo/logo.h"
#include "tools/forge/paint/raster.h"
#include "tools/forge/paint/type.h"

namespace forge::icon {

using logo::chrome;
using paint::Canvas;
using paint::clamp01;
using paint::hex;
using paint::mix;
using paint::Rgb;
using paint::smooth;

// ---------------------------------------------------------------------------------------------
// Constants (fractions of the side)
// ---------------------------------------------------------------------------------------------

constexpr float kMargin = 0.04f, kCorner = 0.18f;  // the tile
constexpr float kZLeft = 0.09f, kZRight = 0.60f;   // the capital's advance
constexpr float kZTop = 0.24f, kZBase = 0.76f;     // and its rows
constexpr float kPlusLeft[2] = {0.595f, 0.76f};    // the two pluses, raised
constexpr float kPlusTop = 0.24f, kPlusSide = 0.15f;
constexpr float kPlusArm = 0.026f;  // half an arm's thickness
constexpr float kPlanetX = 0.5f, kPlanetY = 2.1f, kPlanetR = 1.26f;
constexpr float kOutline = 0.034f;  // the dark rim around the chrome
constexpr float kShadowX = 0.03f, kShadowY = 0.045f;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Coverage (0..1) of the rounded tile at pixel (x, y), antialiased over one pixel.
static float tile_cover(int x, int y, int size) {
  float s = static_cast<float>(size);
  float lo = kMargin * s, hi = (1 - kMargin) * s, r = kCorner * s;
  float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  float qx = std::max(lo + r - px, px - (hi - r)), qy = std::max(lo + r - py, py - (hi - r));
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  return clamp01(0.5f - d);
}

// The logo's sky and the rim of its planet, at u, v (0..1 across the icon).
static Rgb background(float u, float v, int x, int y, int size) {
  Rgb c = v < 0.55f ? mix(hex(0x04030c), hex(0x130e36), v / 0.55f)
                    : mix(hex(0x130e36), hex(0x2c1446), (v - 0.55f) / 0.45f);
  // Stars: sparse single pixels on the upper half, a little denser on the small icon.
  float star = paint::hash01(x, y, 4101u + static_cast<uint32_t>(size));
  float keep = size <= 64 ? 0.988f : 0.993f;
  if (star > keep && v < 0.6f)
    c = mix(c, hex(0xe8e4ff),
            (0.35f + 0.65f * paint::hash01(x, y, 4103)) * (1 - smooth(0.3f, 0.6f, v)));
  float du = u - kPlanetX, dv = v - kPlanetY;
  float d = (std::sqrt(du * du + dv * dv) - kPlanetR) * 64.0f;  // in 64ths of the side
  if (d > 0) {
    c = c + hex(0xd0507a) * (0.6f * std::exp(-d / 2.2f)) +
        hex(0x5a3aa0) * (0.4f * std::exp(-d / 8.0f));
  } else {
    float depth = -d;
    Rgb rim = mix(hex(0xffc890), hex(0xe0607a), smooth(0.0f, 0.8f, depth));
    Rgb night = mix(hex(0x2a1638), hex(0x090716), smooth(0.8f, 9.0f, depth));
    c = mix(rim, night, smooth(0.3f, 1.6f, depth));
  }
  return c;
}

// Dilation of a coverage canvas by a disc of radius r pixels.
static Canvas dilate(const Canvas& c, float r) {
  Canvas out = paint::make_canvas(c.width, c.height);
  int ir = static_cast<int>(std::ceil(r));
  for (int y = 0; y < c.height; y++)
    for (int x = 0; x < c.width; x++) {
      float m = 0;
      for (int dy = -ir; dy <= ir; dy++)
        for (int dx = -ir; dx <= ir; dx++) {
          float e = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          if (e <= r + 0.5f) m = std::max(m, c.get(x + dx, y + dy) * clamp01(r + 0.5f - e));
        }
      out.at(x, y) = m;
    }
  return out;
}

// Bilinear read of a canvas at a fractional position.
static float sample(const Canvas& c, float x, float y) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  return (c.get(ix, iy) * (1 - tx) + c.get(ix + 1, iy) * tx) * (1 - ty) +
         (c.get(ix, iy + 1) * (1 - tx) + c.get(ix + 1, iy + 1) * tx) * ty;
}

Bytes paint(int size) {
  float s = static_cast<float>(size);
  auto at = [s](float f) { return static_cast<int>(std::lround(f * s)); };
  Canvas letter = paint::make_canvas(size, size), plus = paint::make_canvas(size, size);
  paint::render_text_span(&letter, paint::kSansBold, "Z", at(kZLeft), at(kZRight), at(kZTop),
                          at(kZBase), 0);
  // The pluses: square arms, their coverage antialiased at the edges.
  for (float left : kPlusLeft) {
    float cx = (left + kPlusSide / 2) * s, cy = (kPlusTop + kPlusSide / 2) * s;
    float half = kPlusSide / 2 * s, arm = kPlusArm * s;
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) {
        float dx = std::fabs(static_cast<float>(x) + 0.5f - cx);
        float dy = std::fabs(static_cast<float>(y) + 0.5f - cy);
        float along = clamp01(half - std::max(dx, dy) + 0.5f);
        float across = clamp01(arm - std::min(dx, dy) + 0.5f);
        plus.at(x, y) = std::max(plus.at(x, y), along * across);
      }
  }
  Canvas mask = paint::make_canvas(size, size);
  for (size_t i = 0; i < mask.v.size(); i++) mask.v[i] = std::min(1.0f, letter.v[i] + plus.v[i]);
  Canvas outline = dilate(mask, kOutline * s);
  int bevel = std::max(1, size / 64);
  Bytes out(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      float u = (static_cast<float>(x) + 0.5f) / s, v = (static_cast<float>(y) + 0.5f) / s;
      Rgb c = background(u, v, x, y, size);
      // Drop shadow, then the dark outline, then the chrome with its bevel, as on the logo.
      float shadow = sample(outline, static_cast<float>(x) - kShadowX * s,
                            static_cast<float>(y) - kShadowY * s);
      c = mix(c, c * 0.25f, shadow * 0.8f);
      c = mix(c, hex(0x06040e), outline.get(x, y));
      float m = mask.get(x, y);
      if (m > 0) {
        bool is_plus = plus.get(x, y) > letter.get(x, y);
        float top = is_plus ? kPlusTop : kZTop, foot = is_plus ? kPlusTop + kPlusSide : kZBase;
        Rgb ch = chrome(clamp01((v - top) / (foot - top)));
        float lit = m * (1 - mask.get(x - bevel, y - bevel));
        float dark = m * (1 - mask.get(x + bevel, y + bevel));
        ch = mix(ch, hex(0xffffff), clamp01(lit) * 0.8f);
        ch = mix(ch, hex(0x120818), clamp01(dark) * 0.55f);
        c = mix(c, ch, m);
      }
      // A faint light along the tile's upper edge.
      float edge = tile_cover(x, y, size) - tile_cover(x, y + bevel, size);
      c = mix(c, hex(0x8a78d8), clamp01(edge) * 0.5f);
      uint8_t* p = &out[static_cast<size_t>((y * size + x) * 4)];
      p[0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255));
      p[1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255));
      p[2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255));
      p[3] = static_cast<uint8_t>(std::lround(tile_cover(x, y, size) * 255));
    }
  return out;
}

Bytes encode_png(const Bytes& rgba, int size) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr))
    fail("the icon could not be coded as PNG");
  Bytes out(bytes);
  if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, rgba.data(), 0, nullptr))
    fail("the icon could not be coded as PNG");
  out.resize(bytes);
  return out;
}

}  // namespace forge::icon
