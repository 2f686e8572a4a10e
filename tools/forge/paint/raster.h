// raster.h -- small painting helpers of the forge's painters: float colours, hashed noise,
// and a palette quantiser with ordered dithering. Deterministic: no libc random, no time.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace forge::paint {

// ---------------------------------------------------------------------------------------------
// Colours (linear 0..1 per channel, in 6-bit palette terms: 1.0 = 63)
// ---------------------------------------------------------------------------------------------

struct Rgb {
  float r, g, b;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
inline float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float smooth(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// A colour from 0..255 components (as an artist picks them).
inline Rgb hex(uint32_t c) {
  return {static_cast<float>(c >> 16 & 255) / 255.0f, static_cast<float>(c >> 8 & 255) / 255.0f,
          static_cast<float>(c & 255) / 255.0f};
}

// ---------------------------------------------------------------------------------------------
// Noise
// ---------------------------------------------------------------------------------------------

// 32-bit integer hash (lowbias32).
inline uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// Hash of integer coordinates and a seed to 0..1.
inline float hash01(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h =
      hash32(static_cast<uint32_t>(x) * 0x9E3779B1U ^ hash32(static_cast<uint32_t>(y) + seed));
  return static_cast<float>(h >> 8) / 16777216.0f;
}
// Smooth value noise in 1D with a period (lattice points wrap at period).
inline float noise1(float x, int32_t period, uint32_t seed) {
  float fx = std::floor(x);
  int32_t i = static_cast<int32_t>(fx);
  float t = x - fx;
  t = t * t * (3 - 2 * t);
  int32_t a = ((i % period) + period) % period, b = (a + 1) % period;
  return hash01(a, 0, seed) * (1 - t) + hash01(b, 0, seed) * t;
}
// Fractal 1D noise, periodic over period lattice units at the first octave; roughly 0..1.
inline float fbm1(float x, int32_t period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; o++) {
    sum += amp * noise1(x, period, seed + 101u * static_cast<uint32_t>(o));
    norm += amp;
    x *= 2;
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}
// Smooth value noise in 2D, periodic in x.
inline float noise2(float x, float y, int32_t period, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  int32_t a = ((ix % period) + period) % period, b = (a + 1) % period;
  float v00 = hash01(a, iy, seed), v10 = hash01(b, iy, seed);
  float v01 = hash01(a, iy + 1, seed), v11 = hash01(b, iy + 1, seed);
  return (v00 * (1 - tx) + v10 * tx) * (1 - ty) + (v01 * (1 - tx) + v11 * tx) * ty;
}

// ---------------------------------------------------------------------------------------------
// Quantiser
// ---------------------------------------------------------------------------------------------

// 4x4 Bayer threshold, -0.5..0.5.
inline float bayer4(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (static_cast<float>(m[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f;
}

// Picks count colours for the image by k-means (deterministic start: colours spread along the
// image's luminance order), as 6-bit triples.
std::vector<Rgb> choose_palette(const std::vector<Rgb>& image, int count, int iterations);
// Index of the palette colour nearest to c (squared distance, green weighted).
int nearest(const std::vector<Rgb>& palette, Rgb c, int first);
// 6-bit component of a 0..1 value.
inline uint8_t six_bit(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 63.0f)); }
// The nearest palette entry from first on to c with pixel (x, y)'s ordered dither of the given
// strength added.
inline int nearest_dithered(const std::vector<Rgb>& palette, Rgb c, int x, int y, float dither,
                            int first = 0) {
  float d = bayer4(x, y) * dither;
  return nearest(palette, {c.r + d, c.g + d, c.b + d}, first);
}
// The palette as 6-bit triples, three bytes per entry from out on.
inline void six_bit_palette(const std::vector<Rgb>& palette, uint8_t* out) {
  for (const Rgb& c : palette) {
    *out++ = six_bit(c.r);
    *out++ = six_bit(c.g);
    *out++ = six_bit(c.b);
  }
}

}  // namespace forge::paint
