// dawn.cpp -- the closing picture: dawn over the lake of Zentrovia, the morning after the
// intro's dusk. The sun climbs out of a notch in the far range, cloud streaks catch its light,
// the city on the far shore still shows a few windows, the lake mirrors it all with a path of
// glitter, and dark pines frame the view. 320 x 400 (pixels twice as wide as tall), painted in
// screen units (640 x 400) with 3 x 3 samples, cut to 72 colours.
#include <cmath>
#include <vector>

#include "tools/forge/paint/picture.h"
#include "tools/forge/paint/raster.h"
#include "tools/forge/picture_show/picture_show.h"

namespace forge::picture_show {

using namespace paint;

// ---------------------------------------------------------------------------------------------
// Constants (screen units: x 0..640, y 0..400)
// ---------------------------------------------------------------------------------------------

constexpr int kW = 320, kH = 400;
constexpr float kShore = 246.0f;  // the water line
constexpr float kSunX = 402.0f, kSunY = 196.0f, kSunR = 21.0f;
constexpr int kSamples = 3;
constexpr float kDither = 0.028f;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Distance from the sun in screen units, and its glow falloffs.
static float sun_distance(float x, float y) {
  float dx = x - kSunX, dy = y - kSunY;
  return std::sqrt(dx * dx + dy * dy);
}

// The dawn sky: night blue at the top, violet, rose, then gold at the horizon; the sun's
// glow, streaks of cloud lit from below, the last stars.
static Rgb sky(float x, float y) {
  float t = clamp01(y / kShore);
  Rgb c = t < 0.30f   ? mix(hex(0x0b1438), hex(0x26306e), t / 0.30f)
          : t < 0.58f ? mix(hex(0x26306e), hex(0x8a5a96), (t - 0.30f) / 0.28f)
          : t < 0.80f ? mix(hex(0x8a5a96), hex(0xf08a78), (t - 0.58f) / 0.22f)
                      : mix(hex(0xf08a78), hex(0xffd08a), (t - 0.80f) / 0.20f);
  float r = sun_distance(x, y);
  c = c + hex(0xffb070) * (0.55f * std::exp(-r / 70.0f)) +
      hex(0xff9a80) * (0.25f * std::exp(-r / 220.0f));
  // Rays: faint fans of light from the sun, above the ranges.
  float ang = std::atan2(y - kSunY, x - kSunX);
  float ray = 0.5f + 0.5f * std::sin(ang * 23.0f + 1.3f * std::sin(ang * 7.0f));
  c = c +
      hex(0xffc890) * (0.07f * ray * ray * std::exp(-r / 260.0f) * smooth(kSunR, kSunR + 30, r));
  // Cloud streaks: long, thin, lit gold near the sun and rose far from it, dark undersides.
  float band = noise2(x / 90.0f, y / 6.5f, 1000, 41) * noise2(x / 31.0f, y / 3.0f, 1000, 43);
  float cl = smooth(0.26f, 0.50f, band) * smooth(0.10f, 0.35f, t) * (1 - smooth(0.78f, 0.90f, t));
  float near_sun = std::exp(-std::pow((x - kSunX) / 260.0f, 2.0f));
  Rgb lit = mix(hex(0xd66a8c), hex(0xffd9a0), near_sun);
  float under = smooth(0.35f, 0.60f,
                       noise2(x / 90.0f, (y + 2.5f) / 6.5f, 1000, 41) *
                           noise2(x / 31.0f, (y + 2.5f) / 3.0f, 1000, 43));
  Rgb cloud = mix(lit, hex(0x4a2c5e), 0.55f * (1 - under) * (1 - 0.6f * near_sun));
  c = mix(c, cloud, cl * 0.85f);
  // The last stars, only high up and away from the glow.
  int ix = static_cast<int>(std::floor(x / 2)), iy = static_cast<int>(std::floor(y));
  if (hash01(ix, iy, 61) > 0.9975f)
    c = mix(c, hex(0xe8ecff), (1 - smooth(0.05f, 0.35f, t)) * (0.35f + 0.65f * hash01(ix, iy, 63)));
  // The sun itself, its lower part behind the far range.
  if (r < kSunR + 1.5f) {
    Rgb disc = mix(hex(0xfff6d8), hex(0xffd070), clamp01((y - (kSunY - kSunR)) / (2 * kSunR)));
    c = mix(c, disc, smooth(kSunR + 1.5f, kSunR - 0.5f, r));
  }
  return c;
}

// Crest height of a range at x (screen units).
static float range(float x, float base, float amp, float scale, uint32_t seed, float sharp) {
  float u = x / scale;
  float n = clamp01((fbm1(u, 1000, 5, seed) - 0.28f) / 0.44f);
  float ridged = 1 - std::fabs(2 * fbm1(u * 0.5f, 1000, 5, seed + 3) - 1);
  ridged = clamp01((ridged - 0.45f) / 0.55f);
  return base - amp * (n * (1 - sharp) + ridged * ridged * sharp);
}

// The far range with a notch where the sun rises.
static float far_crest(float x) {
  float notch = 34.0f * std::exp(-std::pow((x - kSunX) / 70.0f, 2.0f));
  return range(x, 228.0f, 78.0f, 120.0f, 311, 0.65f) + notch;
}
static float mid_crest(float x) { return range(x + 900.0f, 240.0f, 34.0f, 70.0f, 331, 0.4f); }

// Everything above the water line.
static Rgb above_water(float x, float y) {
  Rgb c = sky(x, y);
  float glow = std::exp(-std::pow((x - kSunX) / 180.0f, 2.0f));
  float fc = far_crest(x);
  if (y > fc) {
    float depth = clamp01((y - fc) / 40.0f);
    float slope = (far_crest(x + 4) - far_crest(x - 4)) / 8.0f;  // > 0: the face turned left
    Rgb rock = mix(hex(0x7a5a98), hex(0x4a3a78), depth);
    // Faces turned to the sun catch a rose light; snow on the highest crests.
    float facing = x < kSunX ? clamp01(-slope * 2.0f) : clamp01(slope * 2.0f);
    rock = mix(rock, hex(0xf0a8a0), facing * (0.25f + 0.5f * glow) * (1 - depth));
    rock = mix(rock, hex(0xfff0f0), smooth(178.0f, 160.0f, y) * smooth(0.3f, 0.0f, depth) * 0.8f);
    rock = mix(rock, hex(0xffd8b0), smooth(2.0f, 0.0f, y - fc) * glow * 0.9f);  // the rim
    c = mix(rock, sky(x, kShore - 6), 0.22f + 0.3f * depth);
  }
  float mc = mid_crest(x);
  if (y > mc) {
    float depth = clamp01((y - mc) / 12.0f);
    Rgb rock = mix(hex(0x3e2c5c), hex(0x241a3e), depth);
    c = mix(rock, hex(0xffb890), smooth(1.5f, 0.0f, y - mc) * (0.25f + 0.75f * glow) * 0.8f);
    c = mix(c, sky(x, kShore - 2), 0.12f);
  }
  // The city on the far shore, left of the sun: towers, domes, a few windows still lit.
  float cx = x - 200.0f;
  if (std::fabs(cx) < 110.0f) {
    int col = static_cast<int>(std::floor((cx + 110.0f) / 7.0f));
    float hb = hash01(col, 0, 351);
    float height = 6.0f + 24.0f * hb * hb * smooth(110.0f, 20.0f, std::fabs(cx));
    float top = kShore - height;
    float local = (cx + 110.0f) - static_cast<float>(col) * 7.0f;
    float spire = hb > 0.72f ? 10.0f * (1 - std::fabs(local - 3.5f) / 3.5f) : 0.0f;
    float dome = hb > 0.45f && hb <= 0.72f
                     ? 2.5f * std::sqrt(clamp01(1 - std::pow((local - 3.5f) / 3.5f, 2.0f)))
                     : 0;
    if (y > top - spire - dome && y < kShore) {
      c = mix(hex(0x3a2a50), hex(0x20183a), clamp01((y - top) / 20.0f));
      c = mix(c, hex(0xffb080), smooth(1.2f, 0.0f, local) * 0.5f);  // the sunward edges
      int wx = static_cast<int>(std::floor(x / 2)), wy = static_cast<int>(std::floor(y / 2));
      if (y > top + 2 && hash01(wx, wy, 359) > 0.955f) c = hex(0xffd890);
    }
  }
  return c;
}

// The lake: the mirrored world, rippled and darkened, and the sun's path of glitter.
static Rgb water(float x, float y) {
  float d = y - kShore;
  float ripple = (1.5f + d * 0.06f) * std::sin(y * 0.9f + 6.28f * noise1(x / 14.0f, 1000, 371));
  float ry = kShore - d * 1.1f;
  Rgb c = above_water(x + ripple, ry) * 0.80f + hex(0x101838) * 0.20f;
  c = mix(c, hex(0x140f2c), smooth(0.0f, 150.0f, d) * 0.45f);
  // The glitter path: broken horizontal flecks, widening towards the viewer.
  float width = 16.0f + d * 0.55f;
  float path = std::exp(-std::pow((x - kSunX) / width, 2.0f));
  float fleck = noise2(x / 5.0f, y / 1.2f, 1000, 377);
  c = mix(c, mix(hex(0xffb060), hex(0xfff4d0), path), clamp01((fleck - 0.55f) * 3.5f) * path);
  // A cooler sheen of the sky on the lake's far side.
  c = mix(c, hex(0xb08ab0), smooth(8.0f, 0.0f, d) * 0.2f);
  return c;
}

// Foreground: a dark shore along the bottom and pines on both sides.
static float ground(float x) {
  return 372.0f - 14.0f * fbm1(x / 90.0f, 1000, 4, 401) - 16.0f * smooth(180.0f, 0.0f, x) -
         10.0f * smooth(470.0f, 640.0f, x);
}

// Whether (x, y) is in one of the framing pines (hashed along x, taller near the edges).
static bool in_pine(float x, float y) {
  constexpr float kSlot = 22.0f;
  int slot = static_cast<int>(std::floor(x / kSlot));
  for (int k = slot - 3; k <= slot + 3; k++) {
    float tx = (static_cast<float>(k) + hash01(k, 2, 411)) * kSlot;
    float edge = std::max(smooth(170.0f, 0.0f, tx), smooth(500.0f, 640.0f, tx));
    if (hash01(k, 1, 413) > 0.02f + 0.9f * edge) continue;
    float h =
        (30.0f + 60.0f * hash01(k, 3, 415)) + 190.0f * edge * (0.6f + 0.4f * hash01(k, 4, 417));
    float base = ground(tx) + 4.0f;
    float top = base - h;
    if (y < top || y > base) continue;
    float t = (y - top) / h;
    float tier = std::fmod(t * (6.0f + 4.0f * edge), 1.0f);
    float half = ((0.45f + 0.55f * tier) * t * h * 0.20f + 1.5f) *
                 (1 + 0.25f * noise1(y / 3.0f, 1000, k + 419));
    if (std::fabs(x - tx) < half) return true;
  }
  return false;
}

// The whole picture at a point.
static Rgb scene(float x, float y) {
  float g = ground(x);
  if (y > g || in_pine(x, y)) {
    float rim = smooth(3.0f, 0.0f, y - g) * 0.25f;
    return mix(hex(0x07060f), hex(0x3a2440), rim);
  }
  return y < kShore ? above_water(x, y) : water(x, y);
}

Bytes paint_dawn() {
  std::vector<Rgb> image(static_cast<size_t>(kW * kH));
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < kSamples; sy++)
        for (int sx = 0; sx < kSamples; sx++)
          sum = sum + scene((static_cast<float>(x) + (sx + 0.5f) / kSamples) * 2.0f,
                            static_cast<float>(y) + (sy + 0.5f) / kSamples);
      image[static_cast<size_t>(y * kW + x)] = sum * (1.0f / (kSamples * kSamples));
    }
  return quantise_picture(image, kW, kH, kShowColours, 14, kDither);
}

}  // namespace forge::picture_show
