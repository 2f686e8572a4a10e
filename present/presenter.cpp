// presenter.cpp -- the software presenter: the same picture as the GPU path, pixel for pixel
// within rounding (the GPU path is tested against it).
//
// The picture is separable: each output row is a vertical mix of two texel rows that were
// first filtered horizontally, then mixed with the nearest texel. The taps of every output
// column and row depend only on the output size and the mode, so they are worked out once per
// size; the horizontally filtered texel rows are kept in a small cache, since consecutive
// output rows read the same few texel rows. All mixing is integer, and every path gives the
// same bits: the plain one two channels per multiply (or 16-bit lanes of SSE2), the AVX2 one
// with the filtered rows kept in 16-bit lanes, one rounding multiply (mulhrs) per mix, texels
// picked by lane permutations where the picture is enlarged, and streamed stores.
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "present/presenter.h"

namespace present {

int scale_factor(int width, int height) {
  int s = width / 320 < height / 200 ? width / 320 : height / 200;
  return s < 1 ? 1 : s;
}

// ---------------------------------------------------------------------------------------------
// Taps
// ---------------------------------------------------------------------------------------------

// Where one output column (or row) samples the texture: the two bilinear neighbours with the
// weight of the second (0..255: a whole weight of 256 is taken as the second neighbour alone,
// the same value), and the nearest texel.
struct Tap {
  int16_t i0, i1, nearest;
  uint16_t w1;
};

constexpr int kMaxOut = 8192;
constexpr int kGroups = kMaxOut / 8;

// The taps for one output size and mode: the rectangle's first and last output column and
// row, and one tap for each output column and row inside it.
struct TapTable {
  int width, height, mode_width, mode_height;
  int x0, x1, y0, y1;
  Tap cols[kMaxOut], rows[kMaxOut];
  // The column taps again for groups of eight columns (the last one padded with its last
  // column): each group reads eight texels from group_base on, picked by the indices below
  // (0..7) from one load where they lie that close together, else gathered. The weights are
  // w1 << 7 (the factor of mulhrs) over each column's four 16-bit lanes, in the order the
  // 256-bit unpacks leave the pixels: columns 0, 1, 4, 5 of a group in the first register,
  // 2, 3, 6, 7 in the second.
  int32_t group_base[kGroups];
  bool group_gathers[kGroups];
  alignas(32) int32_t col_i0[kMaxOut], col_i1[kMaxOut], col_nearest[kMaxOut];
  alignas(32) int16_t col_w[kGroups][2][16];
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
  if (t.w1 == 256) t.i0 = t.i1, t.w1 = 0;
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

static void build_groups(TapTable& t) {
  int n = t.x1 - t.x0;
  for (int g = 0; g * 8 < n; g++) {
    int lo = kImageWidth, hi = 0;
    for (int k = 0; k < 8; k++) {
      const Tap& c = t.cols[g * 8 + k < n ? g * 8 + k : n - 1];
      lo = c.i0 < lo ? c.i0 : lo;
      hi = c.i1 > hi ? c.i1 : hi;
      lo = c.nearest < lo ? c.nearest : lo;
      hi = c.nearest > hi ? c.nearest : hi;
    }
    t.group_gathers[g] = hi - lo > 7;
    int base = t.group_gathers[g] ? 0 : (lo < kImageWidth - 8 ? lo : kImageWidth - 8);
    t.group_base[g] = base;
    static constexpr int kHalf[8] = {0, 0, 1, 1, 0, 0, 1, 1}, kSlot[8] = {0, 1, 0, 1, 2, 3, 2, 3};
    for (int k = 0; k < 8; k++) {
      int i = g * 8 + k;
      const Tap& c = t.cols[i < n ? i : n - 1];
      t.col_i0[i] = c.i0 - base, t.col_i1[i] = c.i1 - base, t.col_nearest[i] = c.nearest - base;
      for (int lane = 0; lane < 4; lane++)
        t.col_w[g][kHalf[k]][kSlot[k] * 4 + lane] = static_cast<int16_t>(c.w1 << 7);
    }
  }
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
  build_groups(t);
}

// The taps for this output and mode, worked out anew only when either changed (then *built is
// set). False where the output is no size the presenter draws.
static bool use_taps(int width, int height, int mode_width, int mode_height,
                     bool* built = nullptr) {
  if (width > kMaxOut || height > kMaxOut || width <= 0 || height <= 0) return false;
  TapTable& t = taps;
  bool changed = t.width != width || t.height != height || t.mode_width != mode_width ||
                 t.mode_height != mode_height;
  if (changed) build_taps(width, height, mode_width, mode_height);
  if (built) *built = changed;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The plain loop
// ---------------------------------------------------------------------------------------------

// (256 - w) a + w b, rounded, for the three channels of 0x00RRGGBB; red and blue share one
// multiply in two 16-bit lanes.
static inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t v = 256 - w;
  uint32_t rb = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
  uint32_t g = (((a & 0x00FF00) * v + (b & 0x00FF00) * w + 0x008000) >> 8) & 0x00FF00;
  return rb | g;
}

// One output row: mix(mix(top, bottom, w), nearest, b) for n pixels. The vector form gives
// the same bits as mix(): each channel sits in a 16-bit lane, a (256 - w) + b w + 128 < 65,536,
// and the fourth byte of each pixel is 0 in every input, so it stays 0.
using MixRow = void (*)(uint32_t* out, const uint32_t* top, const uint32_t* bottom,
                        const uint32_t* nearest, int n, uint32_t w, uint32_t b);

static void mix_row_scalar(uint32_t* out, const uint32_t* top, const uint32_t* bottom,
                           const uint32_t* nearest, int n, uint32_t w, uint32_t b) {
  for (int i = 0; i < n; i++) out[i] = mix(mix(top[i], bottom[i], w), nearest[i], b);
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step (every x86-64 has SSE2; the unpacks and the pack keep the pixel order).
__attribute__((target("sse2"))) static void mix_row_sse2(uint32_t* out, const uint32_t* top,
                                                         const uint32_t* bottom,
                                                         const uint32_t* nearest, int n, uint32_t w,
                                                         uint32_t b) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i wv = _mm_set1_epi16(static_cast<int16_t>(w));
  const __m128i wu = _mm_set1_epi16(static_cast<int16_t>(256 - w));
  const __m128i bv = _mm_set1_epi16(static_cast<int16_t>(b));
  const __m128i bu = _mm_set1_epi16(static_cast<int16_t>(256 - b));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearest + i));
    __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wu),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), wv)),
                                     half),
                       8);
    __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wu),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), wv)),
                                     half),
                       8);
    lo = _mm_srli_epi16(
        _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(lo, bu), _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), bv)),
            half),
        8);
    hi = _mm_srli_epi16(
        _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(hi, bu), _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), bv)),
            half),
        8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  mix_row_scalar(out + i, top + i, bottom + i, nearest + i, n - i, w, b);
}
static const MixRow mix_row_plain = mix_row_sse2;
#else
static const MixRow mix_row_plain = mix_row_scalar;
#endif

// The horizontally filtered and the horizontally nearest samples of texel rows, kept for the
// last few rows used (output rows walk the texel rows in order, so four slots suffice). The
// plain loop keeps the filtered samples as pixels, the AVX2 one in 16-bit lanes (a group of
// eight columns in two registers' order, see TapTable).
struct RowCache {
  const uint32_t* image;
  int16_t row[4];
  alignas(32) int16_t wide[4][kMaxOut * 4];
  alignas(32) uint32_t filtered[4][kMaxOut];
  alignas(32) uint32_t nearest[4][kMaxOut];
};
static RowCache cache;

// Filters one texel row horizontally for output columns [0, n) of the rectangle.
static void filter_row_plain(int slot, const uint32_t* src, int n) {
  uint32_t* filtered = cache.filtered[slot];
  uint32_t* nearest = cache.nearest[slot];
  for (int i = 0; i < n; i++) {
    const Tap& t = taps.cols[i];
    filtered[i] = mix(src[t.i0], src[t.i1], t.w1);
    nearest[i] = src[t.nearest];
  }
}

// ---------------------------------------------------------------------------------------------
// The AVX2 loop
// ---------------------------------------------------------------------------------------------

#if defined(__x86_64__) || defined(__i386__)
#define ZV_AVX2 __attribute__((target("avx2")))

// Filters one texel row horizontally, eight columns a step: a + mulhrs(b - a, w << 7) is
// a + ((b - a) w + 128) >> 8, which is mix(a, b, w) exactly.
ZV_AVX2 static void filter_row_avx2(int slot, const uint32_t* src, int n) {
  const TapTable& t = taps;
  int16_t* wide = cache.wide[slot];
  uint32_t* nearest = cache.nearest[slot];
  const __m256i zero = _mm256_setzero_si256();
  for (int g = 0; g * 8 < n; g++) {
    const uint32_t* s = src + t.group_base[g];
    __m256i i0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.col_i0 + g * 8));
    __m256i i1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.col_i1 + g * 8));
    __m256i in = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.col_nearest + g * 8));
    __m256i a, b, c;
    if (t.group_gathers[g]) {
      const int* base = reinterpret_cast<const int*>(s);
      a = _mm256_i32gather_epi32(base, i0, 4);
      b = _mm256_i32gather_epi32(base, i1, 4);
      c = _mm256_i32gather_epi32(base, in, 4);
    } else {
      __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
      a = _mm256_permutevar8x32_epi32(texels, i0);
      b = _mm256_permutevar8x32_epi32(texels, i1);
      c = _mm256_permutevar8x32_epi32(texels, in);
    }
    __m256i wl = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.col_w[g][0]));
    __m256i wh = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.col_w[g][1]));
    __m256i al = _mm256_unpacklo_epi8(a, zero), ah = _mm256_unpackhi_epi8(a, zero);
    __m256i bl = _mm256_unpacklo_epi8(b, zero), bh = _mm256_unpackhi_epi8(b, zero);
    __m256i lo = _mm256_add_epi16(al, _mm256_mulhrs_epi16(_mm256_sub_epi16(bl, al), wl));
    __m256i hi = _mm256_add_epi16(ah, _mm256_mulhrs_epi16(_mm256_sub_epi16(bh, ah), wh));
    _mm256_store_si256(reinterpret_cast<__m256i*>(wide + g * 32), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(wide + g * 32 + 16), hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearest + g * 8), c);
  }
}

// One output row from two filtered rows (16-bit lanes) and a nearest row: the vertical mix,
// then the mix with the nearest texel, eight pixels a step; streamed to out where it is
// 32-byte aligned and asked for. b < 256.
ZV_AVX2 static void mix_row_avx2(uint32_t* out, const int16_t* top, const int16_t* bottom,
                                 const uint32_t* nearest, int n, uint32_t w, uint32_t b,
                                 bool stream) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wv = _mm256_set1_epi16(static_cast<int16_t>(w << 7));
  const __m256i bv = _mm256_set1_epi16(static_cast<int16_t>(b << 7));
  bool aligned = stream && (reinterpret_cast<uintptr_t>(out) & 31) == 0;
  int g = 0;
  for (; g * 8 < n; g++) {
    __m256i t0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(top + g * 32));
    __m256i t1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(top + g * 32 + 16));
    __m256i u0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(bottom + g * 32));
    __m256i u1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(bottom + g * 32 + 16));
    __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nearest + g * 8));
    __m256i v0 = _mm256_add_epi16(t0, _mm256_mulhrs_epi16(_mm256_sub_epi16(u0, t0), wv));
    __m256i v1 = _mm256_add_epi16(t1, _mm256_mulhrs_epi16(_mm256_sub_epi16(u1, t1), wv));
    __m256i n0 = _mm256_unpacklo_epi8(c, zero), n1 = _mm256_unpackhi_epi8(c, zero);
    v0 = _mm256_add_epi16(v0, _mm256_mulhrs_epi16(_mm256_sub_epi16(n0, v0), bv));
    v1 = _mm256_add_epi16(v1, _mm256_mulhrs_epi16(_mm256_sub_epi16(n1, v1), bv));
    __m256i r = _mm256_packus_epi16(v0, v1);
    if (g * 8 + 8 > n) {
      std::memcpy(out + g * 8, &r, sizeof(uint32_t) * (n - g * 8));
    } else if (aligned) {
      _mm256_stream_si256(reinterpret_cast<__m256i*>(out + g * 8), r);
    } else {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 8), r);
    }
  }
}

ZV_AVX2 static void end_streaming() { _mm_sfence(); }
#undef ZV_AVX2

static bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#else
static void filter_row_avx2(int, const uint32_t*, int) {}
static void mix_row_avx2(uint32_t*, const int16_t*, const int16_t*, const uint32_t*, int, uint32_t,
                         uint32_t, bool) {}
static void end_streaming() {}
static bool has_avx2() { return false; }
#endif

// ---------------------------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------------------------

static bool plain_asked = false;

void set_software_present_plain(bool plain) { plain_asked = plain; }

// The cache slot holding texel row `texel_row`, filtered for this frame.
static int cached_row(int texel_row, bool fast) {
  RowCache& c = cache;
  int slot = texel_row & 3;
  if (c.row[slot] == texel_row) return slot;
  c.row[slot] = static_cast<int16_t>(texel_row);
  const uint32_t* src = c.image + texel_row * kImageWidth;
  if (fast) {
    filter_row_avx2(slot, src, taps.x1 - taps.x0);
  } else {
    filter_row_plain(slot, src, taps.x1 - taps.x0);
  }
  return slot;
}

// Output rows first .. first + count - 1 into out; with keep_cache the texel rows filtered by
// the last call, which drew rows above these of the same picture, are used again. With
// stream, whole aligned groups go past the cache (for a picture nobody here reads back).
static void present_rows(const uint32_t* image, int mode_width, int mode_height, float blend,
                         int width, int height, int first, int count, uint32_t* out,
                         ptrdiff_t pitch, bool inside_only, bool keep_cache, bool stream) {
  const TapTable& t = taps;
  bool built;
  if (!use_taps(width, height, mode_width, mode_height, &built)) return;
  static const bool avx2 = has_avx2();
  bool fast = avx2 && !plain_asked;
  keep_cache = keep_cache && !built && cache.image == image;
  cache.image = image;
  if (!keep_cache)
    for (int16_t& r : cache.row) r = -1;
  uint32_t b = static_cast<uint32_t>(std::lround(blend * 256));
  if (b > 256) b = 256;
  int n = t.x1 - t.x0;
  int end = first + count < height ? first + count : height;
  for (int y = first < 0 ? 0 : first; y < end; y++) {
    uint32_t* o = out + (y - first) * pitch;
    if (y < t.y0 || y >= t.y1 || n <= 0) {
      if (!inside_only) std::memset(o, 0, sizeof(uint32_t) * width);
      continue;
    }
    if (!inside_only) {
      std::memset(o, 0, sizeof(uint32_t) * t.x0);
      std::memset(o + t.x1, 0, sizeof(uint32_t) * (width - t.x1));
    }
    const Tap& ty = t.rows[y - t.y0];
    uint32_t* inside = o + t.x0;
    int top = cached_row(ty.i0, fast), bottom = cached_row(ty.i1, fast);
    const uint32_t* nearest = cache.nearest[cached_row(ty.nearest, fast)];
    if (b == 256) {
      std::memcpy(inside, nearest, sizeof(uint32_t) * n);
    } else if (fast) {
      mix_row_avx2(inside, cache.wide[top], cache.wide[bottom], nearest, n, ty.w1, b, stream);
    } else {
      mix_row_plain(inside, cache.filtered[top], cache.filtered[bottom], nearest, n, ty.w1, b);
    }
  }
  if (fast && stream) end_streaming();
}

void software_present_rows(const uint32_t* image, int mode_width, int mode_height, float blend,
                           int width, int height, int first, int count, uint32_t* out,
                           ptrdiff_t pitch, bool inside_only) {
  present_rows(image, mode_width, mode_height, blend, width, height, first, count, out, pitch,
               inside_only, false, true);
}

void software_present_band(const uint32_t* image, int mode_width, int mode_height, float blend,
                           uint32_t* out, int width, int height, int first_row, int rows) {
  if (first_row < 0 || rows <= 0 || first_row + rows > height) return;
  present_rows(image, mode_width, mode_height, blend, width, height, first_row, rows, out, width,
               false, first_row != 0, false);
}

void software_present(const uint32_t* image, int mode_width, int mode_height, float blend,
                      uint32_t* out, int width, int height) {
  software_present_rows(image, mode_width, mode_height, blend, width, height, 0, height, out, width,
                        false);
}

bool software_present_row_source(int mode_width, int mode_height, int width, int height, int y,
                                 int* lowest, int* highest) {
  if (!use_taps(width, height, mode_width, mode_height)) return false;
  const TapTable& t = taps;
  if (y < t.y0 || y >= t.y1 || t.x1 <= t.x0) return false;
  const Tap& r = t.rows[y - t.y0];
  *lowest = r.i0 < r.nearest ? r.i0 : r.nearest;
  *highest = r.i1 > r.nearest ? r.i1 : r.nearest;
  return true;
}

}  // namespace present
