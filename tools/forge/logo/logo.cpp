// logo.cpp -- the demo's logo, 320 x 400 (pixels twice as wide as tall): chrome capitals with
// a bevel and a drop shadow over a night sky and the rim of a dusk-lit planet, cut to 80
// colours and coded as a run-length picture.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/forge/logo/logo.h"
#include "tools/forge/paint/picture.h"
#include "tools/forge/paint/raster.h"
#include "tools/forge/paint/type.h"

namespace forge::logo {

using namespace paint;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kW = kLogoWidth, kH = kLogoHeight;
// The mark spans columns 13..304: its outline and drop shadow (3 columns to the right) keep
// clear of both edges, and it sits centred over the line beneath.
constexpr int kCapTop = 128, kCapBase = 222;    // rows of the capitals
constexpr int kPlusTop = 128, kPlusBase = 174;  // the "++", raised
constexpr int kPlusWidth = 23, kPlusArm = 3;    // columns; arms are 2 x 3 columns thick
constexpr int kPlusLeft[2] = {257, 282};
constexpr int kSubTop = 262, kSubBase = 276;                              // the line under the logo
constexpr float kPlanetX = 160.0f, kPlanetY = 900.0f, kPlanetR = 560.0f;  // in rows
constexpr float kDither = 0.03f;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Distance in rows from (x, y) to the planet's centre (a column is two rows wide).
static float planet_distance(float x, float y) {
  float dx = (x - kPlanetX) * 2, dy = y - kPlanetY;
  return std::sqrt(dx * dx + dy * dy);
}

// The sky and the planet behind the logo.
static Rgb background(int x, int y) {
  float fy = static_cast<float>(y);
  float t = fy / kH;
  Rgb c = t < 0.55f ? mix(hex(0x04030c), hex(0x130e36), t / 0.55f)
                    : mix(hex(0x130e36), hex(0x2c1446), (t - 0.55f) / 0.45f);
  // Stars: one column by two rows, so they look square.
  float h = hash01(x, y / 2, 1301);
  if (h > 0.992f)
    c = mix(c, hex(0xe8e4ff),
            (0.4f + 0.6f * hash01(x, y / 2, 1303)) * (1 - smooth(0.5f, 0.85f, t)));
  float d = planet_distance(static_cast<float>(x) + 0.5f, fy + 0.5f) - kPlanetR;
  // Atmosphere glow above the rim, then the rim, then the night side.
  if (d > 0) {
    c = c + hex(0xd0507a) * (0.55f * std::exp(-d / 16.0f)) +
        hex(0x5a3aa0) * (0.35f * std::exp(-d / 60.0f));
  } else {
    float depth = -d;
    Rgb rim = mix(hex(0xffc890), hex(0xe0607a), smooth(0.0f, 5.0f, depth));
    Rgb night = mix(hex(0x2a1638), hex(0x090716), smooth(5.0f, 70.0f, depth));
    float band = noise2(static_cast<float>(x) / 20.0f, fy / 5.0f, 1000, 1311);
    night = mix(night, night * 1.5f, smooth(0.55f, 0.8f, band) * 0.5f);
    c = mix(rim, night, smooth(1.5f, 9.0f, depth));
  }
  return c;
}

// The chrome at row y of the capitals (t 0 at the top, 1 at the baseline).
Rgb chrome(float t) {
  if (t < 0.50f) return mix(hex(0x14307e), hex(0xb4e0ff), std::pow(t / 0.50f, 1.4f));
  if (t < 0.54f) return hex(0xffffff);
  if (t < 0.60f) return mix(hex(0x2a1028), hex(0x5a2038), (t - 0.54f) / 0.06f);
  return mix(hex(0x5a2038), hex(0xffb878), std::pow((t - 0.60f) / 0.40f, 0.9f));
}

// Dilation of a coverage canvas by an ellipse of rx columns and ry rows.
static Canvas dilate(const Canvas& c, float rx, float ry) {
  Canvas out = make_canvas(c.width, c.height);
  int ix = static_cast<int>(std::ceil(rx)), iy = static_cast<int>(std::ceil(ry));
  for (int y = 0; y < c.height; y++)
    for (int x = 0; x < c.width; x++) {
      float m = 0;
      for (int dy = -iy; dy <= iy; dy++)
        for (int dx = -ix; dx <= ix; dx++) {
          float e = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
          if (e <= 1.0f) m = std::max(m, c.get(x + dx, y + dy));
        }
      out.at(x, y) = m;
    }
  return out;
}

// The logo in float colour.
static std::vector<Rgb> paint(void) {
  Canvas letters = make_canvas(kW, kH), plus = make_canvas(kW, kH), sub = make_canvas(kW, kH);
  render_text_span(&letters, kSansBold, "ZENTROVIA", 13, 253, kCapTop, kCapBase, 3.0f);
  render_text_span(&sub, kSansBold, "BRANNOCH", 65, 137, kSubTop, kSubBase, 3.0f);
  render_text_span(&sub, kSansBold, "VARNHALL 93", 157, 256, kSubTop, kSubBase, 3.0f);
  // The two pluses: square arms, as heavy as the capitals' stems.
  for (int left : kPlusLeft)
    for (int y = kPlusTop; y < kPlusBase; y++)
      for (int x = left; x < left + kPlusWidth; x++) {
        int cx = left + kPlusWidth / 2, cy = (kPlusTop + kPlusBase) / 2;
        if (std::abs(x - cx) <= kPlusArm || std::abs(y - cy) <= 2 * kPlusArm) plus.at(x, y) = 1;
      }
  Canvas mask = make_canvas(kW, kH);
  for (size_t i = 0; i < mask.v.size(); i++) mask.v[i] = std::min(1.0f, letters.v[i] + plus.v[i]);
  Canvas outline = dilate(mask, 2.2f, 4.4f);
  std::vector<Rgb> image(static_cast<size_t>(kW * kH));
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      Rgb c = background(x, y);
      // Drop shadow, then the dark outline, then the chrome with its bevel.
      float shadow = outline.get(x - 3, y - 7);
      c = mix(c, c * 0.25f, shadow * 0.8f);
      float o = outline.get(x, y);
      c = mix(c, hex(0x06040e), o);
      float m = mask.get(x, y);
      if (m > 0) {
        bool is_plus = plus.get(x, y) > letters.get(x, y);
        float top = is_plus ? kPlusTop : kCapTop, base = is_plus ? kPlusBase : kCapBase;
        float t = clamp01((static_cast<float>(y) + 0.5f - top) / (base - top));
        Rgb ch = chrome(t);
        float lit = m * (1 - mask.get(x - 1, y - 2));   // upper-left edges catch the light
        float dark = m * (1 - mask.get(x + 1, y + 2));  // lower-right edges fall off
        ch = mix(ch, hex(0xffffff), clamp01(lit) * 0.85f);
        ch = mix(ch, hex(0x120818), clamp01(dark) * 0.6f);
        c = mix(c, ch, m);
      }
      // The line under the logo, with a small diamond between its two words.
      float s = sub.get(x, y);
      float dx = std::fabs(static_cast<float>(x) - 147.0f) * 2,
            dy = std::fabs(static_cast<float>(y) - 269.0f);
      if (dx + dy < 6.0f) s = std::max(s, clamp01(6.0f - dx - dy));
      c = mix(c,
              mix(hex(0xf0a088), hex(0xffd8b0), clamp01((static_cast<float>(y) - kSubTop) / 14.0f)),
              s);
      image[static_cast<size_t>(y * kW + x)] = c;
    }
  return image;
}

// Paints, picks 80 colours, dithers, codes.
Bytes paint_logo() { return quantise_picture(paint(), kW, kH, kLogoColours, 12, kDither); }

}  // namespace forge::logo
