// presenter.cpp -- the software presenter: the same picture as the GPU path, pixel for pixel
// within rounding (the GPU path is tested against it).
//
// The picture is separable: each output row is a vertical mix of two texel rows that were
// first filtered horizontally, then mixed with the nearest texel. The taps of every output
// column and row depend only on the output size and the mode, so they are worked out once per
// size; the horizontally filtered texel rows are kept in a small cache, since consecutive
// output rows read the same few texel rows. All mixing is integer: two channels per multiply, or
// 16-bit lanes of SSE2 / AVX2.
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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
  // The column taps again for eight columns a step: texel indices, and each column's weight
  // repeated over its four byte lanes in the order the 256-bit unpacks leave the pixels
  // (columns 0, 1, 4, 5 of a group in the low half, 2, 3, 6, 7 in the high half).
  int32_t col_i0[kMaxOut], col_i1[kMaxOut], col_nearest[kMaxOut];
  uint16_t col_w[kMaxOut / 8][2][16];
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
  for (int x = t.x0; x < t.x1; x++)
    t.cols[x - t.x0] = make_tap(x, width, 320 * s, mode_width, kImageWidth);
  for (int y = t.y0; y < t.y1; y++)
    t.rows[y - t.y0] = make_tap(y, height, 200 * s, mode_height, kImageHeight);
  for (int i = 0; i < t.x1 - t.x0; i++) {
    const Tap& c = t.cols[i];
    t.col_i0[i] = c.i0, t.col_i1[i] = c.i1, t.col_nearest[i] = c.nearest;
    static constexpr int kHalf[8] = {0, 0, 1, 1, 0, 0, 1, 1}, kSlot[8] = {0, 1, 0, 1, 2, 3, 2, 3};
    for (int k = 0; k < 4; k++) t.col_w[i / 8][kHalf[i % 8]][kSlot[i % 8] * 4 + k] = c.w1;
  }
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

// One output row: mix(mix(top, bottom, w), nearest, b) for n pixels. The vector forms give
// the same bits as mix(): each channel sits in a 16-bit lane, a (256 - w) + b w + 128 < 65,536,
// and the fourth byte of each pixel is 0 in every input, so it stays 0.
using MixRow = void (*)(uint32_t* out, const uint32_t* top, const uint32_t* bottom,
                        const uint32_t* nearest, int n, uint32_t w, uint32_t b);

static void mix_row_scalar(uint32_t* out, const uint32_t* top, const uint32_t* bottom,
                           const uint32_t* nearest, int n, uint32_t w, uint32_t b) {
  for (int i = 0; i < n; i++) out[i] = mix(mix(top[i], bottom[i], w), nearest[i], b);
}

#if defined(__x86_64__) || defined(__i386__)
#define ZV_MIX_VECTOR(NAME, TARGET, V, LOAD, STORE, SET1, ZERO, UNLO, UNHI, MUL, ADD, SRL, PACK)  \
  __attribute__((target(TARGET))) static void NAME(                                               \
      uint32_t* out, const uint32_t* top, const uint32_t* bottom, const uint32_t* nearest, int n, \
      uint32_t w, uint32_t b) {                                                                   \
    constexpr int kStep = sizeof(V) / 4;                                                          \
    const V zero = ZERO(), half = SET1(128);                                                      \
    const V wv = SET1(static_cast<int16_t>(w)), wu = SET1(static_cast<int16_t>(256 - w));         \
    const V bv = SET1(static_cast<int16_t>(b)), bu = SET1(static_cast<int16_t>(256 - b));         \
    int i = 0;                                                                                    \
    for (; i + kStep <= n; i += kStep) {                                                          \
      V t = LOAD(reinterpret_cast<const V*>(top + i));                                            \
      V u = LOAD(reinterpret_cast<const V*>(bottom + i));                                         \
      V v = LOAD(reinterpret_cast<const V*>(nearest + i));                                        \
      V lo = SRL(ADD(ADD(MUL(UNLO(t, zero), wu), MUL(UNLO(u, zero), wv)), half), 8);              \
      V hi = SRL(ADD(ADD(MUL(UNHI(t, zero), wu), MUL(UNHI(u, zero), wv)), half), 8);              \
      lo = SRL(ADD(ADD(MUL(lo, bu), MUL(UNLO(v, zero), bv)), half), 8);                           \
      hi = SRL(ADD(ADD(MUL(hi, bu), MUL(UNHI(v, zero), bv)), half), 8);                           \
      STORE(reinterpret_cast<V*>(out + i), PACK(lo, hi));                                         \
    }                                                                                             \
    mix_row_scalar(out + i, top + i, bottom + i, nearest + i, n - i, w, b);                       \
  }
// Four pixels a step (every x86-64 has SSE2), and eight where the processor has AVX2 (the
// unpacks and the pack work within each 128-bit half, so the pixel order is kept).
ZV_MIX_VECTOR(mix_row_sse2, "sse2", __m128i, _mm_loadu_si128, _mm_storeu_si128, _mm_set1_epi16,
              _mm_setzero_si128, _mm_unpacklo_epi8, _mm_unpackhi_epi8, _mm_mullo_epi16,
              _mm_add_epi16, _mm_srli_epi16, _mm_packus_epi16)
ZV_MIX_VECTOR(mix_row_avx2, "avx2", __m256i, _mm256_loadu_si256, _mm256_storeu_si256,
              _mm256_set1_epi16, _mm256_setzero_si256, _mm256_unpacklo_epi8, _mm256_unpackhi_epi8,
              _mm256_mullo_epi16, _mm256_add_epi16, _mm256_srli_epi16, _mm256_packus_epi16)
#undef ZV_MIX_VECTOR

static MixRow pick_mix_row() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return mix_row_avx2;
  if (__builtin_cpu_supports("sse2")) return mix_row_sse2;
  return mix_row_scalar;
}
#else
static MixRow pick_mix_row() { return mix_row_scalar; }
#endif

// The horizontally filtered and the horizontally nearest samples of texel rows, kept for the
// last few rows used (output rows walk the texel rows in order, so four slots suffice).
struct RowCache {
  const uint32_t* image;
  int16_t row[4];
  uint32_t filtered[4][kMaxOut];
  uint32_t nearest[4][kMaxOut];
};
static RowCache cache;

// Filters one texel row horizontally for output columns [0, n) of the rectangle.
using FilterRow = void (*)(uint32_t* filtered, uint32_t* nearest, const uint32_t* src, int n);

static void filter_row_scalar_from(uint32_t* filtered, uint32_t* nearest, const uint32_t* src,
                                   int from, int n) {
  for (int i = from; i < n; i++) {
    const Tap& t = taps.cols[i];
    filtered[i] = mix(src[t.i0], src[t.i1], t.w1);
    nearest[i] = src[t.nearest];
  }
}

static void filter_row_scalar(uint32_t* filtered, uint32_t* nearest, const uint32_t* src, int n) {
  filter_row_scalar_from(filtered, nearest, src, 0, n);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight columns a step with AVX2 gathers; the same bits as mix().
__attribute__((target("avx2"))) static void filter_row_avx2(uint32_t* filtered, uint32_t* nearest,
                                                            const uint32_t* src, int n) {
  const TapTable& t = taps;
  const int* base = reinterpret_cast<const int*>(src);
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
  const __m256i full = _mm256_set1_epi16(256);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i a = _mm256_i32gather_epi32(
        base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.col_i0 + i)), 4);
    __m256i b = _mm256_i32gather_epi32(
        base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.col_i1 + i)), 4);
    __m256i c = _mm256_i32gather_epi32(
        base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.col_nearest + i)), 4);
    __m256i wl = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.col_w[i / 8][0]));
    __m256i wh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.col_w[i / 8][1]));
    __m256i lo = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_sub_epi16(full, wl)),
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wl));
    __m256i hi = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_sub_epi16(full, wh)),
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wh));
    lo = _mm256_srli_epi16(_mm256_add_epi16(lo, half), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(hi, half), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(filtered + i), _mm256_packus_epi16(lo, hi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearest + i), c);
  }
  filter_row_scalar_from(filtered, nearest, src, i, n);
}

static FilterRow pick_filter_row() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? filter_row_avx2 : filter_row_scalar;
}
#else
static FilterRow pick_filter_row() { return filter_row_scalar; }
#endif

static int cached_row(int texel_row) {
  static const FilterRow filter_row = pick_filter_row();
  RowCache& c = cache;
  int slot = texel_row & 3;
  if (c.row[slot] == texel_row) return slot;
  c.row[slot] = static_cast<int16_t>(texel_row);
  filter_row(c.filtered[slot], c.nearest[slot], c.image + texel_row * kImageWidth,
             taps.x1 - taps.x0);
  return slot;
}

void software_present(const uint32_t* image, int mode_width, int mode_height, float blend,
                      uint32_t* out, int width, int height) {
  software_present_band(image, mode_width, mode_height, blend, out, width, height, 0, height);
}

void software_present_band(const uint32_t* image, int mode_width, int mode_height, float blend,
                           uint32_t* out, int width, int height, int first_row, int rows) {
  if (width > kMaxOut || height > kMaxOut || width <= 0 || height <= 0) return;
  if (first_row < 0 || rows <= 0 || first_row + rows > height) return;
  TapTable& t = taps;
  // A new picture starts at row 0; the bands after it go on with its filtered texel rows.
  bool fresh = first_row == 0 || cache.image != image;
  if (t.width != width || t.height != height || t.mode_width != mode_width ||
      t.mode_height != mode_height) {
    build_taps(width, height, mode_width, mode_height);
    fresh = true;
  }
  if (fresh)
    for (int16_t& r : cache.row) r = -1;
  cache.image = image;
  static const MixRow mix_row = pick_mix_row();
  uint32_t b = static_cast<uint32_t>(std::lround(blend * 256));
  if (b > 256) b = 256;
  int n = t.x1 - t.x0;
  for (int y = first_row; y < first_row + rows; y++) {
    uint32_t* o = out + static_cast<size_t>(y - first_row) * width;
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
