// animation.cpp -- the flash animation: a burst of light settles into a gate at the end of a
// twisting octagonal tunnel; the tunnel rushes past, and the gate's light swells until it
// fills the screen. 40 frames of flat colour (the run-length code likes long runs), coded as
// runs and skips against the previous frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/forge/flash_anim/flash_anim.h"
#include "tools/forge/paint/raster.h"

namespace forge::flash_anim {

using namespace paint;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kW = 320, kH = 200;
constexpr int kMaxRun = 127, kMaxSkip = 128;
constexpr float kCx = 159.5f, kCy = 99.5f;
constexpr int kShades = 32;  // depth shades per wall family
constexpr int kWallA = 1, kWallB = 33, kRim = 65;
constexpr int kCore = 200, kHalo1 = 201, kHalo2 = 202, kRay = 203;
constexpr int kRings = 26;            // gates drawn, near to far
constexpr float kGateSpacing = 0.7f;  // depth between two gates
constexpr float kFocal = 120.0f;      // screen size of a gate at depth 1
constexpr float kFarDepth = 11.0f;
constexpr int kStars = 90;
constexpr int kStar = 204;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Octagonal distance of (x, y) rotated by angle a.
static float octagon(float x, float y, float a) {
  float c = std::cos(a), s = std::sin(a);
  float u = std::fabs(c * x + s * y), v = std::fabs(-s * x + c * y);
  float m = u > v ? u : v;
  float d = (u + v) * 0.70710678f;
  return m > d ? m : d;
}

// Writes the animation palette: two wall families and the rims by depth, the light.
static void build_palette(Bytes* palette) {
  palette->assign(768, 0);
  auto put = [&](int i, Rgb c) {
    (*palette)[static_cast<size_t>(i) * 3] = six_bit(c.r);
    (*palette)[static_cast<size_t>(i) * 3 + 1] = six_bit(c.g);
    (*palette)[static_cast<size_t>(i) * 3 + 2] = six_bit(c.b);
  };
  auto ramp = [](float t, Rgb a, Rgb b, Rgb c, Rgb d) {
    return t < 0.4f    ? mix(a, b, t / 0.4f)
           : t < 0.75f ? mix(b, c, (t - 0.4f) / 0.35f)
                       : mix(c, d, (t - 0.75f) / 0.25f);
  };
  for (int i = 0; i < kShades; i++) {
    float t = static_cast<float>(i) / (kShades - 1);
    put(kWallA + i, ramp(t, hex(0x1c1646), hex(0x4c2e8e), hex(0xb44c8c), hex(0xf89c6c)));
    put(kWallB + i, ramp(t, hex(0x08081c), hex(0x1c1a4c), hex(0x56296c), hex(0xc05e58)));
    put(kRim + i, ramp(t, hex(0x3a3c9a), hex(0x8a54d0), hex(0xf070a8), hex(0xffd4a8)));
  }
  put(kCore, hex(0xfffaf0));
  put(kHalo1, hex(0xffe2a0));
  put(kHalo2, hex(0xffb47a));
  put(kRay, hex(0xfff0c8));
  put(kStar, hex(0xffe6f0));
}

// Draws frame f (0..39) into pixels.
static void draw_frame(int f, uint8_t* pixels) {
  float t = static_cast<float>(f);
  // Travel: gentle at first, rushing at the end.
  float travel = 0.22f * t + 0.006f * t * t;
  float phase = travel - std::floor(travel / kGateSpacing) * kGateSpacing;
  float spin = 0.05f * t;
  // The light: a burst that settles, then swells to fill the screen.
  float core =
      9.0f + 150.0f * std::exp(-0.85f * t) + (f > 27 ? 6.0f * (std::exp(0.42f * (t - 27)) - 1) : 0);
  float pulse = 1.0f + 0.08f * std::sin(t * 1.3f);
  core *= pulse;
  float burst = std::exp(-0.5f * t);  // ray length of the burst
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      float dx = static_cast<float>(x) - kCx, dy = static_cast<float>(y) - kCy;
      float r = std::sqrt(dx * dx + dy * dy);
      uint8_t out = 0;
      // The tunnel: the pixel lies between gate k (which contains it) and gate k + 1.
      int band = -1;
      float band_depth = 0, edge = 1e9f;
      bool far_half = false;  // the half of the wall nearer the light
      for (int k = 0; k < kRings; k++) {
        float depth = static_cast<float>(k) * kGateSpacing - phase + 0.35f;
        if (depth <= 0.05f) continue;
        float size = kFocal / depth;
        float twist = 0.16f * static_cast<float>(k) + spin + 0.12f * std::floor(travel);
        float d = octagon(dx, dy, twist);
        if (d > size) break;
        band = k;
        band_depth = depth;
        edge = size - d;
        far_half = d < kFocal / (depth + 0.5f * kGateSpacing);
      }
      if (band >= 0) {
        float shade = clamp01(band_depth / kFarDepth);
        int s = static_cast<int>(std::lround(std::pow(shade, 0.8f) * (kShades - 1)));
        int gate = band + static_cast<int>(std::floor(travel / kGateSpacing));
        float rim = 1.2f + 2.2f / band_depth;  // rim width in pixels, wider when near
        if (edge < rim)
          out = static_cast<uint8_t>(kRim + s);
        else
          out = static_cast<uint8_t>((gate & 1 ? kWallB : kWallA) +
                                     (far_half ? std::min(s + 3, kShades - 1) : s));
      }
      // Rays of the burst, then the core with its halo.
      float a = std::atan2(dy, dx);
      float ray = std::pow(std::fabs(std::sin(a * 6.0f + 0.7f)), 24.0f) +
                  0.6f * std::pow(std::fabs(std::sin(a * 5.0f + 2.1f)), 40.0f);
      if (r < core * (1.0f + 3.5f * burst * ray) && ray > 0.05f && burst > 0.02f) out = kRay;
      if (r < core * 1.55f) out = kHalo2;
      if (r < core * 1.25f) out = kHalo1;
      if (r < core) out = kCore;
      pixels[y * kW + x] = out;
    }
  // Sparks flying out of the gate past the viewer, streaked by the speed.
  float speed = 0.22f + 0.012f * t;
  for (int i = 0; i < kStars; i++) {
    float a = hash01(i, 0, 901) * 6.2831853f;
    float life = std::fmod(hash01(i, 1, 903) * 6.0f + travel * 1.4f, 6.0f);  // 0 far .. 6 near
    float depth = 6.3f - life;
    float r1 = kFocal * 0.55f / depth, r2 = kFocal * 0.55f / (depth + speed * 1.5f);
    if (r2 < core * 1.6f) continue;
    for (float r = r2; r <= r1; r += 0.5f) {
      int x = static_cast<int>(std::lround(kCx + std::cos(a) * r));
      int y = static_cast<int>(std::lround(kCy + std::sin(a) * r));
      if (x >= 0 && x < kW && y >= 0 && y < kH) pixels[y * kW + x] = kStar;
    }
  }
}

// Runs where the frame changes, skips where it does not, over all 64,000 pixels.
void code_anim_frame(const uint8_t* previous, const uint8_t* frame, Bytes* out) {
  size_t start = out->size();
  int i = 0;
  while (i < kAnimPixels) {
    if (frame[i] == previous[i]) {
      int n = 0;
      while (i + n < kAnimPixels && frame[i + n] == previous[i + n]) n++;
      for (int left = n; left > 0; left -= kMaxSkip)
        out->push_back(static_cast<uint8_t>(-(left < kMaxSkip ? left : kMaxSkip)));
      i += n;
      continue;
    }
    // A run of one value; it may swallow pixels that are equal anyway, but stops before a
    // stretch of three or more unchanged pixels (a skip is cheaper there).
    uint8_t v = frame[i];
    int n = 1;
    while (i + n < kAnimPixels && n < kMaxRun && frame[i + n] == v) {
      if (frame[i + n] == previous[i + n]) {
        int same = 0;
        while (i + n + same < kAnimPixels && same < 3 &&
               frame[i + n + same] == previous[i + n + same])
          same++;
        if (same >= 3) break;
      }
      n++;
    }
    out->push_back(static_cast<uint8_t>(n));
    out->push_back(v);
    i += n;
  }
  out->push_back(0);
  while ((out->size() - start) % 16) out->push_back(0);
}

// All 40 frames, each coded against the one before (the first against black).
void render_animation(Bytes* palette, Bytes* stream) {
  build_palette(palette);
  stream->clear();
  std::vector<uint8_t> previous(kAnimPixels, 0), frame(kAnimPixels);
  for (int f = 0; f < kAnimFrames; f++) {
    draw_frame(f, frame.data());
    code_anim_frame(previous.data(), frame.data(), stream);
    previous = frame;
  }
}

}  // namespace forge::flash_anim
