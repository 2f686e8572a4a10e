// landscape.cpp -- "Vuori": a snowy range at first light over wooded foothills, painted in
// ramps of 16 colours so that a text value of 1..7 added to a pixel's index lifts it along its
// own ramp into warm light; and the plot tables, which lay the text band on the hills as a
// road that comes out of the distance on the right and passes the viewer on the left.
#include <cmath>
#include <vector>

#include "tools/forge/landscape_scroller/landscape_scroller.h"
#include "tools/forge/paint/raster.h"

namespace forge::landscape_scroller {

using paint::bayer4;
using paint::clamp01;
using paint::fbm1;
using paint::hash01;
using paint::hex;
using paint::mix;
using paint::noise2;
using paint::Rgb;
using paint::six_bit;
using paint::smooth;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kSkyFirst = 1, kSkyShown = 24, kSkyEntries = 31;  // picture sky uses 1..24
constexpr int kRampFirst = 32, kRampSize = 16, kRampShown = 9;  // picture levels 0..8
constexpr int kLightBase = 128;
enum Ramp { kHaze, kSnow, kRock, kFoothill, kForest, kMeadow, kRamps };
constexpr float kPi = 3.14159265f;

// The road of text, in a perspective eased for reading: at the right, far end the letters
// stand kFarHeight times smaller than at the left and kFarSqueeze times narrower, so that the
// far words stay legible; kNearHeight is the band's height at the left edge.
constexpr float kFarHeight = 1.8f, kFarSqueeze = 2.2f;
constexpr float kNearHeight = 40.0f;

struct RampColours {
  uint32_t dark, lit, glow;
};
constexpr RampColours kRampColours[kRamps] = {
    {0x2c3468, 0x8c9ad0, 0xffe0c8},  // haze: the far range
    {0x5a66a8, 0xf0eeff, 0xfff4d0},  // snow
    {0x181630, 0x86789c, 0xffc098},  // rock of the main range
    {0x0c1e2c, 0x467672, 0xe8f4a8},  // foothills
    {0x06120e, 0x2a5634, 0xd0f48c},  // forest
    {0x22142a, 0x8e6458, 0xffdc98},  // meadow of the valley
};

// ---------------------------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------------------------

// Sky colour at gradient position t (0 the top of the picture, 1 the horizon; beyond: lighter).
static Rgb sky_colour(float t) {
  if (t < 0.45f) return mix(hex(0x060c30), hex(0x21428c), t / 0.45f);
  if (t < 0.85f) return mix(hex(0x21428c), hex(0x6c98d4), (t - 0.45f) / 0.40f);
  if (t <= 1.0f) return mix(hex(0x6c98d4), hex(0xb8d0ee), (t - 0.85f) / 0.15f);
  return mix(hex(0xb8d0ee), hex(0xf0f4ff), clamp01((t - 1.0f) / 0.3f));
}

// Colour of ramp r at level k (0..15).
static Rgb ramp_colour(int r, int k) {
  const RampColours& c = kRampColours[r];
  if (k < kRampShown) {
    float t = static_cast<float>(k) / (kRampShown - 1);
    return mix(hex(c.dark), hex(c.lit), std::pow(t, 0.9f));
  }
  float t = static_cast<float>(k - kRampShown + 1) / (kRampSize - kRampShown);
  return mix(hex(c.lit), hex(c.glow), 0.35f + 0.65f * t);
}

static void put(Bytes* palette, int entry, Rgb c) {
  (*palette)[static_cast<size_t>(entry * 3)] = six_bit(c.r);
  (*palette)[static_cast<size_t>(entry * 3 + 1)] = six_bit(c.g);
  (*palette)[static_cast<size_t>(entry * 3 + 2)] = six_bit(c.b);
}

static Bytes make_palette() {
  Bytes p(768, 0);
  for (int k = 1; k <= kSkyEntries; k++) {
    Rgb s = sky_colour(static_cast<float>(k - kSkyFirst) / (kSkyShown - 1));
    put(&p, k, s);
    // Under the text: lighter and warmer, the dawn showing through.
    put(&p, kLightBase + k, mix(s, hex(0xffc8a8), 0.55f) * 1.05f);
  }
  for (int r = 0; r < kRamps; r++)
    for (int k = 0; k < kRampSize; k++) {
      put(&p, kRampFirst + r * kRampSize + k, ramp_colour(r, k));
      put(&p, kLightBase + kRampFirst + r * kRampSize + k, ramp_colour(r, k));
    }
  return p;
}

// ---------------------------------------------------------------------------------------------
// The scene: each pixel is a ramp and a level 0..1 (or the sky, a gradient position)
// ---------------------------------------------------------------------------------------------

struct Shade {
  int ramp;     // -1: sky
  float level;  // 0..1
};

// Crest row of the far range.
static float far_crest(float x) {
  float u = x / kWidth;
  float ridged = 1 - std::fabs(2 * fbm1(u * 7.0f, 7, 5, 811) - 1);
  return 104.0f - 30.0f * ridged * ridged - 10.0f * fbm1(u * 3.0f, 3, 3, 813);
}

// Crest row of the main range: the great peak left of centre, a shoulder to the right.
static float main_crest(float x) {
  struct Peak {
    float x, top, slope;
  };
  static const Peak peaks[] = {
      {112, 34, 0.78f}, {196, 74, 0.70f}, {262, 88, 0.62f}, {30, 90, 0.55f}};
  float y = 132.0f;
  for (const Peak& p : peaks) {
    float d = std::fabs(x - p.x);
    y = std::min(y, p.top + p.slope * d + 0.004f * d * d);
  }
  return y + 7.0f * (fbm1(x / kWidth * 20.0f, 20, 4, 821) - 0.5f);
}

// Crest of the foothills and of the wooded ridge in front of them.
static float foothill_crest(float x) {
  return 128.0f + 9.0f * std::sin(x / kWidth * 2 * kPi * 1.3f + 0.7f) +
         6.0f * fbm1(x / kWidth * 9.0f, 9, 3, 831);
}
static float forest_crest(float x) {
  float trees = 2.5f * hash01(static_cast<int>(x / 3), 0, 841) +
                3.0f * std::fabs(std::sin(x * 0.9f + 4 * fbm1(x / kWidth * 30, 30, 2, 843)));
  return 146.0f - 14.0f * std::sin(x / kWidth * 2 * kPi * 0.8f + 2.2f) - trees +
         8.0f * fbm1(x / kWidth * 6.0f, 6, 3, 845);
}
// The valley meadow at the bottom left.
static float meadow_crest(float x) { return 176.0f + 0.12f * x + 4 * std::sin(x * 0.05f); }

// Relief of a mountain face: light from the upper right shows as the x slope of ridged noise.
static float face_light(float x, float y, float scale, uint32_t seed) {
  auto h = [&](float px, float py) {
    float n = noise2(px / scale + py / (scale * 1.6f), py / (scale * 2.2f), 1000, seed) +
              0.5f * noise2(px / (scale * 0.45f), py / (scale * 0.9f), 1000, seed + 7);
    return 1 - std::fabs(n - 0.75f);
  };
  float gx = (h(x + 1, y) - h(x - 1, y)) * scale, gy = (h(x, y + 1) - h(x, y - 1)) * scale;
  return clamp01(0.5f + 0.9f * gx - 0.5f * gy);
}

static Shade scene(float x, float y) {
  if (y >= meadow_crest(x)) {
    float l = 0.35f + 0.4f * noise2(x / 9, y / 3, 1000, 851) - 0.012f * (y - meadow_crest(x));
    return {kMeadow, clamp01(l + 0.25f * smooth(3, 0, y - meadow_crest(x)))};
  }
  float fc = forest_crest(x);
  if (y >= fc) {
    float tree = noise2(x / 2.2f, y / 3.5f, 1000, 861);
    float l = 0.12f + 0.45f * tree * smooth(40, 0, y - fc) + 0.35f * smooth(2.5f, 0, y - fc);
    return {kForest, clamp01(l)};
  }
  float hc = foothill_crest(x);
  if (y >= hc) {
    float l = 0.25f + 0.5f * face_light(x, y, 14, 871) * smooth(30, 0, y - hc) +
              0.3f * smooth(2, 0, y - hc);
    return {kFoothill, clamp01(l)};
  }
  float mc = main_crest(x);
  if (y >= mc) {
    float light = face_light(x, y, 16, 881);
    float snowline = 78.0f + 10.0f * noise2(x / 12, 0, 1000, 883);
    float snow = smooth(snowline + 4, snowline - 4, y) * smooth(0.25f, 0.45f, light) +
                 smooth(snowline + 20, snowline, y) * smooth(0.6f, 0.8f, light);
    if (snow > 0.35f + 0.3f * noise2(x / 3, y / 5, 1000, 885))
      return {kSnow, clamp01(0.15f + 0.9f * light)};
    return {kRock, clamp01(0.1f + 0.85f * light * smooth(60, 0, y - mc) + 0.1f)};
  }
  float fr = far_crest(x);
  if (y >= fr) {
    float light = face_light(x, y, 7, 891);
    if (y < 80.0f + 6 * noise2(x / 8, 1, 1000, 893) && light > 0.45f)
      return {kSnow, clamp01(0.1f + 0.5f * light)};
    return {kHaze, clamp01(0.2f + 0.7f * light * smooth(30, 0, y - fr))};
  }
  // The sky: darker at the top, a glow behind the great peak's right shoulder.
  float t = y / 112.0f;
  float glow = std::exp(-(std::pow((x - 230) / 90.0f, 2.0f) + std::pow((y - 100) / 40.0f, 2.0f)));
  return {-1, clamp01(t * 0.92f + 0.18f * glow)};
}

// ---------------------------------------------------------------------------------------------
// The road of text
// ---------------------------------------------------------------------------------------------

// Height scale at column x: 1 at the left edge, 1 / kFarHeight at the right.
static float road_scale(float x) { return 1 - (1 - 1 / kFarHeight) * x / kWidth; }
// Centre row of the road at column x: down from the distance, over two rises of the hills.
static float road_centre(float x) {
  float s = road_scale(x);
  return 114.0f + 50.0f * (s - 1 / kFarHeight) / (1 - 1 / kFarHeight) -
         8.0f * s * std::sin(x / kWidth * 2 * kPi * 1.6f + 0.4f);
}
// Band column at screen column x, 0..1 across the band: the columns crowd linearly from the
// left edge to kFarSqueeze times as many per pixel at the right.
static float road_column(float x) {
  float u = x / kWidth, k = kFarSqueeze - 1;
  return (u + k * u * u / 2) / (1 + k / 2);
}

// Cell of the band that pixel (x, y) shows, or -1.
static int road_cell(int x, int y) {
  float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
  float s = road_scale(fx);
  int column = static_cast<int>(std::floor(road_column(fx) * kCellsPerRow));
  float v = (fy - road_centre(fx)) / (kNearHeight * s) + 0.5f;
  int row = static_cast<int>(std::floor(v * kBandRows));
  if (column < 0 || column >= kCellsPerRow || row < 0 || row >= kBandRows) return -1;
  return row * kCellsPerRow + column;
}

// ---------------------------------------------------------------------------------------------
// Outputs
// ---------------------------------------------------------------------------------------------

void paint_landscape(Bytes* picture, Bytes* palette) {
  *palette = make_palette();
  picture->assign(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      // 2 x 2 samples: the ramp of the majority, its mean level.
      float level = 0;
      int ramp = -2;
      for (int s = 0; s < 4; s++) {
        Shade sh = scene(static_cast<float>(x) + 0.25f + 0.5f * (s & 1),
                         static_cast<float>(y) + 0.25f + 0.5f * (s >> 1));
        if (s == 0) ramp = sh.ramp;
        level += sh.ramp == ramp ? sh.level : 0.5f;
      }
      level = level / 4 + bayer4(x, y) * (ramp < 0 ? 1.0f / kSkyShown : 1.0f / kRampShown);
      uint8_t index;
      if (ramp < 0) {
        int k = static_cast<int>(std::lround(clamp01(level) * (kSkyShown - 1)));
        index = static_cast<uint8_t>(kSkyFirst + k);
      } else {
        int k = static_cast<int>(std::lround(clamp01(level) * (kRampShown - 1)));
        index = static_cast<uint8_t>(kRampFirst + ramp * kRampSize + k);
      }
      (*picture)[static_cast<size_t>(y * kWidth + x)] = index;
    }
}

Bytes build_plot_tables() {
  std::vector<std::vector<uint16_t>> lists[3];
  for (auto& l : lists) l.resize(kBandRows * kCellsPerRow);
  for (int y = kFirstPlotRow; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      int cell = road_cell(x, y);
      if (cell < 0) continue;
      lists[(x + y) % 3][static_cast<size_t>(cell)].push_back(
          static_cast<uint16_t>(y * kWidth + x));
    }
  Bytes out;
  auto put16 = [&](int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (auto& table : lists)
    for (auto& cell : table) {
      if (cell.size() > 17) fail("a cell of the text road covers more than 17 pixels");
      put16(static_cast<int>(cell.size()));
      for (uint16_t o : cell) put16(o);
    }
  return out;
}

}  // namespace forge::landscape_scroller
