// gen_terrain.cpp -- row 13's landscape: a 256 x 256 height map that tiles seamlessly (fractal
// and ridged noise, a river valley, thermal erosion, a water level), its colour map lit by a low
// evening sun with cast shadows, the hazed palette with the sky, and the flight path that skims
// the ridges and crosses the valley.
#include <algorithm>
#include <cmath>
#include <vector>

#include "parts/terrain/terrain_internal.h"
#include "tools/forge/forge.h"
#include "tools/forge/paint/raster.h"

namespace forge {

namespace {

using namespace parts::terrain;
using paint::clamp01;
using paint::hash01;
using paint::hex;
using paint::mix;
using paint::Rgb;
using paint::smooth;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int N = kMapSize;
constexpr float kTau = 6.2831853f;
constexpr float kHeightTexels = 0.19f;  // one height unit in texels (as the part projects it)
constexpr float kSunElevation = 0.16f;  // radians: a low evening sun
constexpr float kValleyX = 128.0f;      // where the river crosses the flight line
constexpr float kPathY = 96.0f;         // the flight line's mean y
constexpr uint32_t kSeed = 9301;

// ---------------------------------------------------------------------------------------------
// Noise that tiles on the map
// ---------------------------------------------------------------------------------------------

// Value noise with period `period` lattice cells in both directions.
float tile_noise(float x, float y, int period, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  auto at = [&](int a, int b) {
    return hash01(((a % period) + period) % period, ((b % period) + period) % period, seed);
  };
  float v0 = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
  float v1 = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
  return v0 * (1 - ty) + v1 * ty;
}

// Fractal sum over the map (texel coordinates), first octave `cells` lattice cells across.
float tile_fbm(float x, float y, int cells, int octaves, float gain, uint32_t seed, bool ridged) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; o++) {
    float s = static_cast<float>(cells) / N;
    float v = tile_noise(x * s, y * s, cells, seed + 977u * static_cast<uint32_t>(o));
    if (ridged) {
      v = 1 - std::fabs(2 * v - 1);
      v *= v;
    }
    sum += amp * v;
    norm += amp;
    amp *= gain;
    cells *= 2;
  }
  return sum / norm;
}

// Shortest signed distance on the torus.
float wrap_delta(float d) {
  while (d > N / 2) d -= N;
  while (d < -N / 2) d += N;
  return d;
}

// ---------------------------------------------------------------------------------------------
// Height map
// ---------------------------------------------------------------------------------------------

// The river's x at map row y (a meander that closes on itself over the map's height).
float river_x(float y) {
  return kValleyX + 14 * std::sin(kTau * y / N) + 6 * std::sin(2 * kTau * y / N + 1.3f);
}

std::vector<float> make_heights() {
  std::vector<float> h(N * N);
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) {
      float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // A gentle warp keeps the ridges from lining up with the lattice.
      float wx = fx + 10 * (tile_fbm(fx, fy, 4, 3, 0.5f, kSeed + 1, false) - 0.5f);
      float wy = fy + 10 * (tile_fbm(fx, fy, 4, 3, 0.5f, kSeed + 2, false) - 0.5f);
      float base = tile_fbm(wx, wy, 4, 6, 0.5f, kSeed + 3, false);
      float ridges = tile_fbm(wx, wy, 8, 5, 0.55f, kSeed + 4, true);
      float mountain = smooth(0.3f, 0.7f, tile_fbm(fx, fy, 2, 2, 0.5f, kSeed + 5, false));
      float v = 0.5f * base + (0.2f + 0.8f * mountain) * 0.8f * ridges;
      // The valley: a broad trough along the river, its floor below the water.
      float d = std::fabs(wrap_delta(fx - river_x(fy)));
      float open = smooth(3.0f, 34.0f, d);
      v = v * (0.2f + 0.8f * open * open);
      h[y * N + x] = v;
    }
  // Thermal erosion: material slides down wherever a slope is steeper than the talus.
  std::vector<float> next(h.size());
  const float talus = 0.012f;
  for (int it = 0; it < 14; it++) {
    next = h;
    for (int y = 0; y < N; y++)
      for (int x = 0; x < N; x++) {
        float c = h[y * N + x];
        static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; k++) {
          int i = ((y + dy[k]) & (N - 1)) * N + ((x + dx[k]) & (N - 1));
          float drop = c - h[i];
          if (drop > talus) {
            float m = 0.12f * (drop - talus);
            next[y * N + x] -= m;
            next[i] += m;
          }
        }
      }
    h.swap(next);
  }
  // Smoothing that rounds the crests a little, as weather would.
  for (int it = 0; it < 2; it++) {
    next = h;
    for (int y = 0; y < N; y++)
      for (int x = 0; x < N; x++) {
        float s = 0;
        for (int j = -1; j <= 1; j++)
          for (int i = -1; i <= 1; i++) s += h[((y + j) & (N - 1)) * N + ((x + i) & (N - 1))];
        next[y * N + x] = 0.5f * h[y * N + x] + 0.5f * s / 9;
      }
    h.swap(next);
  }
  float lo = *std::min_element(h.begin(), h.end()), hi = *std::max_element(h.begin(), h.end());
  for (float& v : h) v = 4 + 251 * (v - lo) / (hi - lo);
  return h;
}

// ---------------------------------------------------------------------------------------------
// Colour map
// ---------------------------------------------------------------------------------------------

Rgb sun_colour() { return hex(0xffc27a); }
Rgb sky_ambient() { return hex(0x4a5a9a); }

// Lit colour of texel (x, y); water stays flat at the water level. lit is the share of the
// sun that reaches the texel. Near the eye a texel covers a dozen pixels, so the colour varies
// smoothly from texel to texel (no per-texel speckle) and the flight does not show squares.
Rgb shade_texel(const std::vector<float>& h, const std::vector<float>& lit, int x, int y) {
  auto at = [&](int i, int j) { return h[(j & (N - 1)) * N + (i & (N - 1))]; };
  float hv = at(x, y);
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  float grain = tile_fbm(fx, fy, 64, 2, 0.5f, kSeed + 20, false);
  float patch = tile_fbm(fx, fy, 16, 3, 0.5f, kSeed + 21, false);
  float sun = lit[y * N + x];
  if (hv <= kWaterLevel) {
    float depth = clamp01((kWaterLevel - hv) / 30.0f);
    Rgb c = mix(hex(0x3c6f86), hex(0x14264a), smooth(0.0f, 1.0f, depth));
    // The sky's warm light on the water, rippled.
    float ripple = tile_noise(fx * 0.5f, fy * 0.125f, 32, kSeed + 22);
    return c + hex(0x6a4a3a) * (0.3f + 0.15f * ripple) * (0.4f + 0.6f * sun);
  }
  float nx = (at(x - 1, y) - at(x + 1, y)) * kHeightTexels * 0.5f;
  float ny = (at(x, y - 1) - at(x, y + 1)) * kHeightTexels * 0.5f;
  float nl = std::sqrt(nx * nx + ny * ny + 1);
  nx /= nl;
  ny /= nl;
  float nz = 1 / nl;
  float a = kTau * kSunHeading / 65536.0f;
  float sx = std::cos(a) * std::cos(kSunElevation), sy = std::sin(a) * std::cos(kSunElevation);
  float sz = std::sin(kSunElevation);
  float diffuse = std::max(0.0f, nx * sx + ny * sy + nz * sz) * sun;
  float slope = 1 - nz;
  float t = (hv - kWaterLevel) / (255.0f - kWaterLevel);
  // Materials: sand at the shore, meadow and forest, rock on steep faces, snow on the peaks.
  Rgb meadow = mix(hex(0x6f8a3a), hex(0x8a8d44), patch);
  Rgb forest = mix(hex(0x2e4d27), hex(0x3d5a2a), grain);
  Rgb rock = mix(hex(0x7a6a5c), hex(0x5c5250), patch);
  Rgb snow = hex(0xeef0f6);
  Rgb c = mix(meadow, forest, smooth(0.42f, 0.6f, patch + 0.3f * t));
  c = mix(hex(0xc8b482), c, smooth(0.0f, 0.035f, t));
  c = mix(c, rock, smooth(0.16f, 0.34f, slope + 0.25f * t));
  c = mix(c, snow, smooth(0.62f, 0.74f, t + 0.08f * patch - 0.5f * slope));
  c = c * (0.92f + 0.16f * grain);
  Rgb light = Rgb{sun_colour().r * 1.45f, sun_colour().g * 1.45f, sun_colour().b * 1.45f};
  Rgb amb = sky_ambient() * (0.6f + 0.4f * nz);
  Rgb l = light * diffuse + amb;
  return {clamp01(c.r * l.r), clamp01(c.g * l.g), clamp01(c.b * l.b)};
}

// The share of the sun that reaches each texel: a march towards the sun over the tiling map
// from each texel, the 3 x 3 mean of those, so that shadows end in a soft edge, not in steps.
std::vector<float> sunlit(const std::vector<float>& h) {
  std::vector<uint8_t> lit(N * N, 1);
  float a = kTau * kSunHeading / 65536.0f;
  float dx = std::cos(a), dy = std::sin(a), rise = std::tan(kSunElevation) / kHeightTexels;
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) {
      float h0 = std::max(h[y * N + x], static_cast<float>(kWaterLevel)) + 0.5f;
      for (float s = 1; s < 200; s += 0.75f) {
        int i = static_cast<int>(std::floor(x + dx * s)) & (N - 1);
        int j = static_cast<int>(std::floor(y + dy * s)) & (N - 1);
        float ray = h0 + rise * s;
        if (ray > 256) break;
        if (h[j * N + i] > ray) {
          lit[y * N + x] = 0;
          break;
        }
      }
    }
  std::vector<float> soft(N * N);
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) {
      int sum = 0;
      for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++) sum += lit[((y + j) & (N - 1)) * N + ((x + i) & (N - 1))];
      soft[y * N + x] = static_cast<float>(sum) / 9;
    }
  return soft;
}

// ---------------------------------------------------------------------------------------------
// Palette: base shades through the haze, and the sky
// ---------------------------------------------------------------------------------------------

// Sky level s (0 zenith .. 23 horizon haze .. 31 the sun's core).
Rgb sky_level(int s) {
  if (s <= 23) {
    float t = static_cast<float>(s) / 23.0f;
    Rgb c = t < 0.55f ? mix(hex(0x1a1c4e), hex(0x5a4a86), t / 0.55f)
                      : mix(hex(0x5a4a86), hex(0xe8a070), smooth(0.55f, 1.0f, t));
    return c;
  }
  float t = static_cast<float>(s - 23) / 8.0f;
  return mix(hex(0xf4b47a), hex(0xfff6d8), t * t);
}

Rgb haze() { return sky_level(23); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Flight path
// ---------------------------------------------------------------------------------------------

namespace {

float bilinear(const std::vector<float>& h, float x, float y) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  auto at = [&](int i, int j) {
    return std::max(h[(j & (N - 1)) * N + (i & (N - 1))], static_cast<float>(kWaterLevel));
  };
  return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
         (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
}

struct Pose {
  float x, y, heading, eye, roll;
};

// The closed loop: once across the map in x, weaving in y; the camera's height follows the
// highest ground just ahead, so it skims every crest and sinks into the valley.
std::vector<Pose> plan_path(const std::vector<float>& h) {
  constexpr int L = kPathFrames;
  std::vector<Pose> p(L);
  for (int f = 0; f < L; f++) {
    float t = static_cast<float>(f) / L;
    p[f].x = 20.0f + N * t;
    p[f].y = kPathY + 20 * std::sin(kTau * t) + 9 * std::sin(2 * kTau * t + 1.0f);
  }
  for (int f = 0; f < L; f++) {
    const Pose& a = p[(f + L - 2) % L];
    const Pose& b = p[(f + 2) % L];
    p[f].heading = std::atan2(wrap_delta(b.y - a.y), wrap_delta(b.x - a.x));
  }
  // Ground just ahead (a few texels forward and across), then the eye above it.
  std::vector<float> ground(L), eye(L);
  for (int f = 0; f < L; f++) {
    float g = 0, c = std::cos(p[f].heading), s = std::sin(p[f].heading);
    for (float ahead = 0; ahead <= 28; ahead += 1)
      for (float side = -3; side <= 3; side += 1.5f)
        g = std::max(g, bilinear(h, p[f].x + c * ahead - s * side, p[f].y + s * ahead + c * side));
    ground[f] = g;
  }
  for (int f = 0; f < L; f++) eye[f] = ground[f] + 22;
  // Smooth forwards and backwards around the loop, then keep clear of the ground below.
  for (int pass = 0; pass < 3; pass++) {
    std::vector<float> e = eye;
    for (int f = 0; f < L; f++) {
      float s = 0;
      for (int k = -20; k <= 20; k++) s += eye[(f + k + L) % L];
      e[f] = std::max(s / 41, ground[f] + 16);
    }
    eye = e;
  }
  for (int f = 0; f < L; f++) {
    p[f].eye = eye[f];
    float turn = p[(f + 6) % L].heading - p[(f + L - 6) % L].heading;
    if (turn > kTau / 2) turn -= kTau;
    if (turn < -kTau / 2) turn += kTau;
    p[f].roll = std::clamp(turn * 520.0f, -44.0f, 44.0f);
  }
  return p;
}

void put16(Bytes* out, int v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// Writes terrain_height.bin, terrain_colour.bin, terrain_palette.bin and terrain_path.bin.
void gen_terrain() {
  std::vector<float> h = make_heights();
  std::vector<float> lit = sunlit(h);
  Bytes heights(N * N), colours(N * N);
  for (int i = 0; i < N * N; i++)
    heights[i] = static_cast<uint8_t>(std::lround(std::max(h[i], static_cast<float>(kWaterLevel))));
  std::vector<Rgb> shaded(N * N);
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) shaded[y * N + x] = shade_texel(h, lit, x, y);
  // A cell spans its texel and the next ones across and along, and the part colours it all
  // with the texel's colour: a water texel whose cell rises out of the water takes the colour
  // of its highest corner's land, so that no band of water or sand runs up the bank in teeth.
  std::vector<Rgb> land = shaded;
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) {
      auto at = [&](int i, int j) { return ((j & (N - 1)) * N + (i & (N - 1))); };
      int best = at(x, y);
      for (int c : {at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)})
        if (heights[c] > heights[best]) best = c;
      if (heights[at(x, y)] == kWaterLevel && heights[best] > kWaterLevel)
        shaded[at(x, y)] = land[best];
    }
  // No dither of the texels: magnified, a dither between neighbours would show as squares.
  std::vector<Rgb> base = paint::choose_palette(shaded, kBaseShades, 14);
  for (int i = 0; i < N * N; i++)
    colours[i] = static_cast<uint8_t>(paint::nearest(base, shaded[i], 0));
  Bytes palette(768);
  for (int f = 0; f < kHazeLevels; f++)
    for (int c = 0; c < kBaseShades; c++) {
      float t = static_cast<float>(f) / (kHazeLevels - 1);
      Rgb v = mix(base[c], haze(), 0.95f * std::pow(t, 1.4f));
      int e = (f * kBaseShades + c) * 3;
      palette[e] = paint::six_bit(v.r);
      palette[e + 1] = paint::six_bit(v.g);
      palette[e + 2] = paint::six_bit(v.b);
    }
  for (int s = 0; s < kSkyLevels; s++) {
    Rgb v = sky_level(s);
    int e = (kSkyFirst + s) * 3;
    palette[e] = paint::six_bit(v.r);
    palette[e + 1] = paint::six_bit(v.g);
    palette[e + 2] = paint::six_bit(v.b);
  }
  Bytes path;
  for (const Pose& p : plan_path(h)) {
    float x = std::fmod(p.x + N, static_cast<float>(N)),
          y = std::fmod(p.y + N, static_cast<float>(N));
    put16(&path, static_cast<int>(std::lround(x * 256)) & 0xFFFF);
    put16(&path, static_cast<int>(std::lround(y * 256)) & 0xFFFF);
    put16(&path, static_cast<int>(std::lround(p.heading * 65536 / kTau)) & 0xFFFF);
    put16(&path, std::clamp(static_cast<int>(std::lround(p.eye * 256)), 0, 0xFFFF));
    put16(&path, std::clamp(static_cast<int>(std::lround(p.roll)), -32767, 32767));
  }
  write_file("terrain_height.bin", heights);
  write_file("terrain_colour.bin", colours);
  write_file("terrain_palette.bin", palette);
  write_file("terrain_path.bin", path);
}

}  // namespace forge
