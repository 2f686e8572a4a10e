// landscape.cpp -- the intro's panorama: a dusk over the lake of Zentrovia. Moonrise over
// hazy ranges on the left, the lit city on the far shore, the last glow of the sun on the
// right, pines in the foreground; 640 columns that wrap seamlessly (the scroll reads on into
// the next row). Painted in float colour with 3 x 3 samples, then cut to 60 colours.
#include <cmath>
#include <vector>

#include "tools/forge/intro/intro.h"
#include "tools/forge/paint/raster.h"

namespace forge::intro {

using namespace paint;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr float kPi = 3.14159265f;
constexpr float kWidth = static_cast<float>(kLandscapeWidth);
constexpr float kShore = 101.0f;  // picture row of the far shore (the water line)
constexpr float kMoonX = 118.0f, kMoonY = 27.0f, kMoonR = 9.5f;
constexpr float kSunX = 520.0f;  // where the sun has gone down
constexpr int kSamples = 3;      // per axis
constexpr int kFirstColour = 4;  // entries 1..3 are the text greys
constexpr int kColours = 60;
constexpr float kDither = 0.035f;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Distance along x on the wrapping panorama.
static float wrap_dx(float x, float at) {
  float d = std::fmod(x - at + 1.5f * kWidth, kWidth) - 0.5f * kWidth;
  return d;
}

// How near x is to the sunset, 0..1.
static float sun_near(float x) {
  float d = wrap_dx(x, kSunX) / 170.0f;
  return std::exp(-d * d);
}

// The sky at (x, y), y possibly above 0.
static Rgb sky(float x, float y) {
  float t = clamp01(y / kShore);
  Rgb top = hex(0x070a24), upper = hex(0x1b1d4f), mid = hex(0x4a2f6e), low = hex(0xa24f76),
      horizon = hex(0xe98a5e);
  Rgb c = t < 0.35f   ? mix(top, upper, t / 0.35f)
          : t < 0.65f ? mix(upper, mid, (t - 0.35f) / 0.30f)
          : t < 0.85f ? mix(mid, low, (t - 0.65f) / 0.20f)
                      : mix(low, horizon, (t - 0.85f) / 0.15f);
  // The afterglow: warmer and brighter near the sunset, cooler far from it.
  float s = sun_near(x);
  c = mix(c, mix(c, hex(0xffc27a), smooth(0.45f, 1.0f, t)), 0.75f * s);
  c = mix(c, c * 0.72f + hex(0x102040) * 0.28f, (1 - s) * smooth(0.55f, 1.0f, t) * 0.6f);
  // Faint bands of cloud lit from below.
  float band = noise2(x / kWidth * 16, y / 3.5f, 16, 7) * noise2(x / kWidth * 49, y / 2.0f, 49, 9);
  float cloud = smooth(0.30f, 0.55f, band) * smooth(0.35f, 0.75f, t) * (1 - smooth(0.92f, 1.0f, t));
  c = mix(c, mix(hex(0x5a3a78), hex(0xffa070), s), cloud * 0.55f);
  // Stars, fading towards the horizon and near the glow.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float h = hash01(((ix % kLandscapeWidth) + kLandscapeWidth) % kLandscapeWidth, iy, 31);
  float fade = (1 - smooth(0.1f, 0.62f, t)) * (1 - 0.8f * s);
  if (h > 0.9965f) c = mix(c, hex(0xf4f0ff), fade * (0.45f + 0.55f * hash01(ix, iy, 77)));
  // The moon with its halo.
  float dx = wrap_dx(x, kMoonX), dy = y - kMoonY;
  float r = std::sqrt(dx * dx + dy * dy);
  c = c + hex(0x38406a) * (0.55f * std::exp(-r / 14.0f));
  if (r < kMoonR) {
    float limb = std::sqrt(clamp01(1 - (r / kMoonR) * (r / kMoonR)));
    float mare = noise2((dx + 20) / 3.0f, (dy + 20) / 3.0f, 1000, 5);
    Rgb moon = mix(hex(0xc9c4d8), hex(0xfff8ea), limb * 0.8f + 0.2f);
    moon = mix(moon, hex(0x9a98b8), smooth(0.55f, 0.8f, mare) * 0.5f);
    c = mix(c, moon, smooth(kMoonR, kMoonR - 1.0f, r));
  }
  return c;
}

// Height (picture row of the crest) of a mountain range at x.
static float range(float x, float base, float amp, int period, uint32_t seed, float sharp) {
  float u = x / kWidth * static_cast<float>(period);
  float n = clamp01((fbm1(u, period, 5, seed) - 0.28f) / 0.44f);
  float ridged = 1 - std::fabs(2 * fbm1(u * 0.5f, period / 2, 5, seed + 3) - 1);
  ridged = clamp01((ridged - 0.45f) / 0.55f);
  float peaks = n * (1 - sharp) + ridged * ridged * sharp;
  return base - amp * peaks;
}

// The land above the water at (x, y): sky, two ranges, the city; out_land says whether the
// point is on land (for the reflection's darkening).
static Rgb above_water(float x, float y) {
  Rgb c = sky(x, y);
  float s = sun_near(x);
  // Far range: hazy, tinted by the sky behind it.
  float far = range(x, 94.0f, 52.0f, 10, 101, 0.6f);
  if (y > far) {
    float depth = clamp01((y - far) / 30.0f);
    Rgb rock = mix(hex(0x5e4f8a), hex(0x3a3266), depth);
    float slope =
        (range(x + 3, 94.0f, 52.0f, 10, 101, 0.6f) - range(x - 3, 94.0f, 52.0f, 10, 101, 0.6f)) / 3;
    // Slopes catch the glow only just under the crest: carried down the whole face, a short
    // slope between two flat stretches stood up as a lit pillar.
    float below_crest = smooth(10.0f, 0.0f, y - far);
    rock = mix(rock, hex(0xc88a9a),
               smooth(0.0f, 1.5f, slope) * (0.15f + 0.35f * s) * below_crest * below_crest);
    rock = mix(rock, hex(0xe6dcf4),
               smooth(60.0f, 50.0f, y) * smooth(0.25f, 0.0f, depth) *
                   (0.5f + 0.5f * clamp01(slope + 0.5f)));
    c = mix(rock, sky(x, kShore - 4), 0.18f + 0.25f * depth);
  }
  // Near range: darker, rim-lit towards the sunset.
  float nearr = range(x + 211.0f, 101.0f, 30.0f, 8, 202, 0.4f);
  if (y > nearr) {
    float depth = clamp01((y - nearr) / 14.0f);
    Rgb rock = mix(hex(0x3a2e5a), hex(0x1d1a38), depth);
    float rim = smooth(1.2f, 0.0f, y - nearr) * (0.3f + 0.7f * s);
    c = mix(rock, hex(0xf2a27a), rim * 0.8f);
  }
  // The city on the far shore: towers with pointed roofs and domes, lit windows.
  float cx = wrap_dx(x, 400.0f);
  if (std::fabs(cx) < 62.0f) {
    int col = static_cast<int>(std::floor((cx + 62.0f) / 4.0f));
    float hb = hash01(col, 0, 401);
    float height = 5.0f + 17.0f * hb * hb * smooth(62.0f, 10.0f, std::fabs(cx));
    float top = kShore - height;
    float local = (cx + 62.0f) - static_cast<float>(col) * 4.0f;  // 0..4 in the building
    float spire = hb > 0.72f ? 7.0f * (1 - std::fabs(local - 2.0f) / 2.0f) : 0.0f;
    float dome = hb > 0.45f && hb <= 0.72f
                     ? 1.6f * std::sqrt(clamp01(1 - (local - 2) * (local - 2) / 4))
                     : 0;
    if (y > top - spire - dome && y < kShore) {
      c = mix(hex(0x17142c), hex(0x0f0d20), clamp01((y - top) / 12.0f));
      int wx = static_cast<int>(std::floor(x)), wy = static_cast<int>(std::floor(y));
      if (y > top + 1 && (wy & 1) == 0 && hash01(wx, wy, 409) > 0.80f)
        c = mix(hex(0xffd27a), hex(0xff9a4a), hash01(wx, wy, 411));
    }
  }
  return c;
}

// The lake below the shore: the mirrored world, rippled, darkened, with glitter.
static Rgb water(float x, float y) {
  float d = y - kShore;
  float ripple = 1.2f * std::sin(y * 1.7f + 2.0f * noise1(x / kWidth * 72, 72, 501) * kPi) *
                 (0.4f + d / 30.0f);
  float ry = kShore - d * 1.15f;
  Rgb c = above_water(x + ripple, ry) * 0.78f + hex(0x0a1030) * 0.22f;
  c = mix(c, hex(0x0c0f28), smooth(0.0f, 40.0f, d) * 0.35f);
  // Glitter under the glow and under the moon.
  float g = noise2(x / kWidth * 214, y * 1.3f, 214, 505);
  float s = sun_near(x), m = std::exp(-std::pow(wrap_dx(x, kMoonX) / 14.0f, 2.0f));
  if (g > 0.80f)
    c = mix(c, mix(hex(0xc8c8f0), hex(0xffc080), s),
            clamp01((g - 0.8f) * 5) * (0.6f * s + 0.5f * m));
  return c;
}

// Height of the foreground ground at x.
static float ground(float x) {
  return 136.0f - 10.0f * fbm1(x / kWidth * 6.0f, 6, 4, 601) +
         3.0f * std::sin(x / kWidth * 2 * kPi * 3);
}

// Whether (x, y) is inside a pine of the foreground: trees hashed along x, rooted on the ground.
static bool in_pine(float x, float y) {
  constexpr int kSlot = 10;  // a possible tree every 10 columns
  int slot = static_cast<int>(std::floor(x / kSlot));
  for (int k = slot - 2; k <= slot + 2; k++) {
    constexpr int kSlots = kLandscapeWidth / kSlot;
    int ks = ((k % kSlots) + kSlots) % kSlots;
    float present = hash01(ks, 1, 701);
    float cluster = fbm1(static_cast<float>(ks) / kSlots * 5.0f, 5, 3, 707);
    if (present > 0.35f + 0.6f * (1 - cluster)) continue;
    float tx = static_cast<float>(k * kSlot) + kSlot * hash01(ks, 2, 703);
    float h = 14.0f + 26.0f * hash01(ks, 3, 705) * (0.4f + cluster);
    float base = ground(tx) + 2.0f;
    float top = base - h;
    if (y < top || y > base) continue;
    float t = (y - top) / h;  // 0 at the tip
    float tier = std::fmod(t * 6.0f, 1.0f);
    float half = (0.5f + 0.5f * tier) * t * h * 0.24f + 0.4f;
    if (std::fabs(x - tx) < half) return true;
  }
  return false;
}

// The whole scene at a point.
static Rgb scene(float x, float y) {
  float g = ground(x);
  if (y > g || in_pine(x, y)) {
    // Dark foreground, faintly lit from the sky.
    float lit = smooth(g + 4, g, y) * 0.35f;
    return mix(hex(0x05050f), hex(0x241c3c), lit);
  }
  return y < kShore ? above_water(x, y) : water(x, y);
}

// Paints with 3 x 3 samples, picks 60 colours, dithers into indices 4..63.
void paint_landscape(Bytes* landscape, Bytes* palette) {
  std::vector<Rgb> image(static_cast<size_t>(kLandscapeWidth * kLandscapeHeight));
  for (int y = 0; y < kLandscapeHeight; y++)
    for (int x = 0; x < kLandscapeWidth; x++) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < kSamples; sy++)
        for (int sx = 0; sx < kSamples; sx++)
          sum = sum + scene(static_cast<float>(x) + (sx + 0.5f) / kSamples,
                            static_cast<float>(y) + (sy + 0.5f) / kSamples);
      image[static_cast<size_t>(y * kLandscapeWidth + x)] = sum * (1.0f / (kSamples * kSamples));
    }
  // Colours from the shown rows only; the hidden rows below take the nearest of them.
  std::vector<Rgb> shown(image.begin(), image.begin() + kLandscapeShown * kLandscapeWidth);
  std::vector<Rgb> chosen = choose_palette(shown, kColours, 12);
  std::vector<Rgb> pal(static_cast<size_t>(kFirstColour), Rgb{0, 0, 0});
  pal[1] = {10 / 63.0f, 10 / 63.0f, 10 / 63.0f};
  pal[2] = {30 / 63.0f, 30 / 63.0f, 30 / 63.0f};
  pal[3] = {1, 1, 1};
  pal.insert(pal.end(), chosen.begin(), chosen.end());
  landscape->assign(static_cast<size_t>(kLandscapeWidth * kLandscapeHeight), 0);
  for (int y = 0; y < kLandscapeHeight; y++)
    for (int x = 0; x < kLandscapeWidth; x++)
      (*landscape)[static_cast<size_t>(y * kLandscapeWidth + x)] = static_cast<uint8_t>(
          nearest_dithered(pal, image[static_cast<size_t>(y * kLandscapeWidth + x)], x, y, kDither,
                           kFirstColour));
  palette->assign(768, 0);
  six_bit_palette(pal, palette->data());
}

}  // namespace forge::intro
