// presenter.cpp -- the software presenter: the same picture as the GPU path, pixel for pixel
// within rounding (the GPU path is tested against it).
//
// The picture is separable: each output row is a vertical mix of two texel rows that were
// first filtered horizontally, then mixed with the nearest texel. The taps of every output
// column and row depend only on the output size and the mode, so they are worked out once per
// size; the horizontally filtered texel rows are kept in a small cache, since consecutive
// output rows read the same few texel rows. All mixing is integer, two channels per multiply.
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/display.h"
#include "host/presenter.h"

namespace host {

int scale_factor(int width, int height) {
  int s = width / 320 < height / 200 ? width / 320 : height / 200;
  return s < 1 ? 1 : s;
}

// ---------------------------------------------------------------------------------------------
// Taps
// ---------------------------------------------------------------------------------------------

// Where one output column (or row) samples the texture: the two bilinear neighbours with the
// weight of the second (0..256), and the nearest texel.
struct Tap {
  int16_t i0, i1, nearest;
  uint16_t w1;
};

constexpr int kMaxOut = 8192;

// The taps for one output size and mode: the rectangle's first and last output column and
// row, and one tap for each output column and row inside it.
struct TapTable {
  int width, height, mode_width, mode_height;
  int x0, x1, y0, y1;
  Tap cols[kMaxOut], rows[kMaxOut];
};
static TapTable taps;

static int clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// The sample under output pixel centre `pixel` of a rectangle of rect_size pixels centred in
// out_size, showing `shown` texels of a texture of `texels`.
static Tap make_tap(int pixel, int out_size, int rect_size, int shown, int texels) {
  double left = out_size / 2.0 - rect_size / 2.0;
  double u = (pixel + 0.5 - left) * shown / rect_size;  // texel coordinate, exact where whole
  double b = u - 0.5;
  int i0 = static_cast<int>(std::floor(b));
  Tap t;
  t.w1 = static_cast<uint16_t>(std::lround((b - i0) * 256));
  t.i0 = static_cast<int16_t>(clamp(i0, texels - 1));
  t.i1 = static_cast<int16_t>(clamp(i0 + 1, texels - 1));
  t.nearest = static_cast<int16_t>(clamp(static_cast<int>(std::floor(u)), texels - 1));
  return t;
}

// First output pixel whose centre lies inside the rectangle, and one past the last.
static void inside_range(int out_size, int rect_size, int* first, int* end) {
  double left = out_size / 2.0 - rect_size / 2.0;
  *first = static_cast<int>(std::ceil(left - 0.5));
  *end = static_cast<int>(std::ceil(left + rect_size - 0.5));
  if (*first < 0) *first = 0;
  if (*end > out_size) *end = out_size;
}

static void build_taps(int width, int height, int mode_width, int mode_height) {
  TapTable& t = taps;
  int s = scale_factor(width, height);
  t.width = width, t.height = height, t.mode_width = mode_width, t.mode_height = mode_height;
  inside_range(width, 320 * s, &t.x0, &t.x1);
  inside_range(height, 200 * s, &t.y0, &t.y1);
  for (int x = t.x0; x < t.x1; x++) t.cols[x - t.x0] = make_tap(x, width, 320 * s, mode_width, kImageWidth);
  for (int y = t.y0; y < t.y1; y++) t.rows[y - t.y0] = make_tap(y, height, 200 * s, mode_height, kImageHeight);
}

// ---------------------------------------------------------------------------------------------
// Mixing
// ---------------------------------------------------------------------------------------------

// (256 - w) a + w b, rounded, for the three channels of 0x00RRGGBB; red and blue share one
// multiply in two 16-bit lanes.
static inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t v = 256 - w;
  uint32_t rb = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
  uint32_t g = (((a & 0x00FF00) * v + (b & 0x00FF00) * w + 0x008000) >> 8) & 0x00FF00;
  return rb | g;
}

// One output row: mix(mix(top, bottom, w), nearest, b) for n pixels.
static void mix_row(uint32_t* out, const uint32_t* top, const uint32_t* bottom,
                    const uint32_t* nearest, int n, uint32_t w, uint32_t b) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel in a 16-bit lane: a (256 - w) + b w + 128 < 65,536.
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i wv = _mm_set1_epi16(static_cast<int16_t>(w));
  const __m128i wu = _mm_set1_epi16(static_cast<int16_t>(256 - w));
  const __m128i bv = _mm_set1_epi16(static_cast<int16_t>(b));
  const __m128i bu = _mm_set1_epi16(static_cast<int16_t>(256 - b));
  auto lanes = [&](__m128i t, __m128i u, __m128i v) {
    __m128i m = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t, wu), _mm_mullo_epi16(u, wv)), half), 8);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(m, bu), _mm_mullo_epi16(v, bv)), half), 8);
  };
  for (; i + 4 <= n; i += 4) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearest + i));
    __m128i lo = lanes(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(v, zero));
    __m128i hi = lanes(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(v, zero));
    // The fourth byte of each pixel is 0 in every input, so it stays 0.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; i++) out[i] = mix(mix(top[i], bottom[i], w), nearest[i], b);
}

// The horizontally filtered and the horizontally nearest samples of texel rows, kept for the
// last few rows used (output rows walk the texel rows in order, so four slots suffice).
struct RowCache {
  const uint32_t* image;
  int16_t row[4];
  uint32_t filtered[4][kMaxOut];
  uint32_t nearest[4][kMaxOut];
};
static RowCache cache;

static int cached_row(int texel_row) {
  RowCache& c = cache;
  int slot = texel_row & 3;
  if (c.row[slot] == texel_row) return slot;
  c.row[slot] = static_cast<int16_t>(texel_row);
  const uint32_t* src = c.image + texel_row * kImageWidth;
  int n = taps.x1 - taps.x0;
  for (int i = 0; i < n; i++) {
    const Tap& t = taps.cols[i];
    c.filtered[slot][i] = mix(src[t.i0], src[t.i1], t.w1);
    c.nearest[slot][i] = src[t.nearest];
  }
  return slot;
}

void software_present(const uint32_t* image, int mode_width, int mode_height, float blend,
                      uint32_t* out, int width, int height) {
  if (width > kMaxOut || height > kMaxOut || width <= 0 || height <= 0) return;
  TapTable& t = taps;
  if (t.width != width || t.height != height || t.mode_width != mode_width ||
      t.mode_height != mode_height)
    build_taps(width, height, mode_width, mode_height);
  cache.image = image;
  for (int16_t& r : cache.row) r = -1;
  uint32_t b = static_cast<uint32_t>(std::lround(blend * 256));
  if (b > 256) b = 256;
  int n = t.x1 - t.x0;
  for (int y = 0; y < height; y++) {
    uint32_t* o = out + static_cast<size_t>(y) * width;
    if (y < t.y0 || y >= t.y1 || n <= 0) {
      std::memset(o, 0, sizeof(uint32_t) * width);
      continue;
    }
    const Tap& ty = t.rows[y - t.y0];
    const uint32_t* top = cache.filtered[cached_row(ty.i0)];
    const uint32_t* bottom = cache.filtered[cached_row(ty.i1)];
    const uint32_t* nearest = cache.nearest[cached_row(ty.nearest)];
    std::memset(o, 0, sizeof(uint32_t) * t.x0);
    uint32_t* inside = o + t.x0;
    mix_row(inside, top, bottom, nearest, n, ty.w1, b);
    std::memset(o + t.x1, 0, sizeof(uint32_t) * (width - t.x1));
  }
}

}  // namespace host
