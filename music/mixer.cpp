// mixer.cpp -- the software mixer: 32 voices, four-point cubic interpolation, 16.16 steps, mixed
// in stretches that need no bounds test per frame, then gain, differenced dither and clipping.
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define ZV_MIX_AVX2 1  // eight frames at a time where the CPU has AVX2 (checked at run time)
#endif

#include "music/music_internal.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Cubic table: Catmull-Rom weights x 16,384 for t = phase / 256, truncated towards zero
// ---------------------------------------------------------------------------------------------

// The four weights of phase p in exact integers: each is (polynomial in p) / 2,048.
static constexpr int16_t cubic_weight(int p, int which) {
  int64_t p2 = static_cast<int64_t>(p) * p, p3 = p2 * p;
  int64_t n = which == 0   ? -p3 + 512 * p2 - 65536 * p
              : which == 1 ? 3 * p3 - 1280 * p2 + (int64_t{1} << 25)
              : which == 2 ? -3 * p3 + 1024 * p2 + 65536 * p
                           : p3 - 256 * p2;
  return static_cast<int16_t>(n / 2048);
}

static constexpr CubicTable make_cubic_table() {
  CubicTable t{};
  for (int p = 0; p < 256; p++)
    for (int i = 0; i < 4; i++) t.w[p][i] = cubic_weight(p, i);
  return t;
}
constexpr CubicTable cubic_table = make_cubic_table();
static_assert(cubic_table.w[128][0] == -1024 && cubic_table.w[128][1] == 9216);
static_assert(cubic_table.w[128][2] == 9216 && cubic_table.w[128][3] == -1024);
static_assert(cubic_table.w[0][0] == 0 && cubic_table.w[0][1] == 16384 && cubic_table.w[0][3] == 0);

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

MixerVoice voices[kChannels];
MixerState mixer;

// ---------------------------------------------------------------------------------------------
// Voices
// ---------------------------------------------------------------------------------------------

void voice_stop(MixerVoice& v) {
  v.mix_routine = MixRoutine::none;
  v.position = 0;
  v.fraction = 0;
}

void voice_setup(MixerVoice& v) {
  const SampleSlot* s = v.sample;
  if (!s) return;
  v.loop_start = s->loop_begin;
  v.loop_length = s->loop_end_extended - s->loop_begin;
  if ((s->flags & kSampleLoop) && v.loop_length != 0) {
    v.end = s->loop_end_extended;
    v.looped = 1;
  } else {
    v.end = s->length + 32;
    v.looped = 0;
  }
  v.sample_data = s->data;
  bool wide = s->flags & kSample16;
  // A slot without data (packed, empty, no data offset) plays nothing.
  if (!s->data) v.mix_routine = MixRoutine::none;
  else if (wide) v.mix_routine = v.looped ? MixRoutine::bits16_loop : MixRoutine::bits16;
  else v.mix_routine = v.looped ? MixRoutine::bits8_loop : MixRoutine::bits8;
}

void reset_mixer() {
  std::memset(voices, 0, sizeof voices);
  for (MixerVoice& v : voices) v.step_reciprocal = 0xFFFFFFFFu;
  mixer.seed = 0x12345000u;
  mixer.previous_left = mixer.previous_right = 0;
}

// ---------------------------------------------------------------------------------------------
// Voice routine
// ---------------------------------------------------------------------------------------------

// Sample type S (int8_t or int16_t): the interpolated value in 16-bit units, low 12 bits clear.
template <typename S>
static inline int32_t interpolate(const S* s, const int16_t* w) {
  int32_t sum = w[0] * s[-1] + w[1] * s[0] + w[2] * s[1] + w[3] * s[2];
  if constexpr (sizeof(S) == 2) return (sum >> 2) & ~0xFFF;
  else return static_cast<int32_t>(static_cast<uint32_t>(sum) << 6) & ~0xFFF;
}

// m frames from data[position] at fraction and step into the accumulators. No bounds tests:
// the caller has found m such that every read lies below end + 2.
template <typename S>
static void mix_stretch(const S* data, uint32_t fraction, uint32_t step, uint32_t m, int64_t left,
                        int64_t right, int32_t* acc_left, int32_t* acc_right) {
  uint64_t at = fraction;  // 16.16 offset from data
  for (uint32_t j = 0; j < m; j++) {
    const S* s = data + (at >> 16);
    int32_t u = interpolate(s, cubic_table.w[(at >> 8) & 255]);
    acc_left[j] = static_cast<int32_t>(static_cast<uint32_t>(acc_left[j]) +
                                       static_cast<uint32_t>((u * left) >> 32));
    acc_right[j] = static_cast<int32_t>(static_cast<uint32_t>(acc_right[j]) +
                                        static_cast<uint32_t>((u * right) >> 32));
    at += step;
  }
}

// ---------------------------------------------------------------------------------------------
// The same stretch eight frames at a time (AVX2, chosen at run time)
// ---------------------------------------------------------------------------------------------

#if ZV_MIX_AVX2
// Whether this CPU runs the AVX2 loops.
static bool detect_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
bool mix_with_avx2 = detect_avx2();

// High halves of the signed products of eight 32-bit values with one volume.
__attribute__((target("avx2"))) static inline __m256i scale(__m256i u, __m256i volume) {
  __m256i even = _mm256_mul_epi32(u, volume);
  __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(u, 32), volume);
  return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
}

// The four weights of eight phases, computed as the table is: each polynomial in p is exact in
// 32 bits, and c0, c3 <= 0 <= c1, c2, so truncation towards zero is a shift of the magnitude.
__attribute__((target("avx2"))) static inline void weights(__m256i p, bool wide, __m256i* first,
                                                           __m256i* second) {
  __m256i q = _mm256_sub_epi32(_mm256_set1_epi32(256), p);
  __m256i p2 = _mm256_mullo_epi32(p, p);
  __m256i pq = _mm256_mullo_epi32(p, q);
  __m256i p3 = _mm256_mullo_epi32(p2, p);
  __m256i zero = _mm256_setzero_si256();
  __m256i c0 = _mm256_sub_epi32(zero, _mm256_srli_epi32(_mm256_mullo_epi32(pq, q), 11));
  __m256i c3 = _mm256_sub_epi32(zero, _mm256_srli_epi32(_mm256_mullo_epi32(pq, p), 11));
  __m256i p3x3 = _mm256_add_epi32(p3, _mm256_slli_epi32(p3, 1));
  __m256i p2x1280 = _mm256_add_epi32(_mm256_slli_epi32(p2, 10), _mm256_slli_epi32(p2, 8));
  __m256i c1 = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_sub_epi32(p3x3, p2x1280), _mm256_set1_epi32(1 << 25)), 11);
  __m256i c2 = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(p2, 10), p3x3), _mm256_slli_epi32(p, 16)), 11);
  __m256i low = _mm256_set1_epi32(0xFFFF);
  if (wide) {
    *first = _mm256_or_si256(_mm256_and_si256(c0, low), _mm256_slli_epi32(c1, 16));
    *second = _mm256_or_si256(_mm256_and_si256(c2, low), _mm256_slli_epi32(c3, 16));
  } else {
    *first = _mm256_or_si256(_mm256_and_si256(c0, low), _mm256_slli_epi32(c2, 16));
    *second = _mm256_or_si256(_mm256_and_si256(c1, low), _mm256_slli_epi32(c3, 16));
  }
}

// Mixes the first multiple of eight of m frames; returns how many. Nothing when the 16.16
// offsets of the stretch would not fit 32 bits (very high steps): the plain loop does those.
template <typename S>
__attribute__((target("avx2"))) static uint32_t mix_stretch_avx2(const S* data, uint32_t fraction,
                                                                  uint32_t step, uint32_t m, int32_t left,
                                                                  int32_t right, int32_t* acc_left,
                                                                  int32_t* acc_right) {
  uint32_t groups = m / 8;
  if (groups == 0 || fraction + static_cast<uint64_t>(m) * step >= (uint64_t{1} << 32)) return 0;
  __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(fraction)),
                                _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                   _mm256_set1_epi32(static_cast<int32_t>(step))));
  const __m256i step8 = _mm256_set1_epi32(static_cast<int32_t>(step * 8));
  const __m256i low_bits = _mm256_set1_epi32(~0xFFF);
  const __m256i phase_mask = _mm256_set1_epi32(255);
  const __m256i vl = _mm256_set1_epi32(left), vr = _mm256_set1_epi32(right);
  const char* before = reinterpret_cast<const char*>(data - 1);
  // Below three samples a frame, four frames' taps span at most 13 bytes (8-bit samples).
  const bool near = step < 3 * 65536;
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12,
                                          0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
  const __m256i taps = _mm256_set1_epi32(0x03020100);
  const bool near16 = step < 65536;
  const __m256i taps_after = _mm256_set1_epi32(0x07060504);
  for (uint32_t g = 0; g < groups; g++) {
    __m256i index = _mm256_srli_epi32(at, 16);
    __m256i phase = _mm256_and_si256(_mm256_srli_epi32(at, 8), phase_mask);
    __m256i w1, w2;
    weights(phase, sizeof(S) == 2, &w1, &w2);
    __m256i u;
    if constexpr (sizeof(S) == 2) {
      __m256i s01, s23;
      if (near16) {
        // Below one sample a frame, each half's taps lie within 8 samples from its first lane's.
        uint32_t at0 = fraction + 8 * g * step;
        const char* first = before + 2 * (at0 >> 16);
        const char* fifth = before + 2 * ((at0 + 4 * step) >> 16);
        __m256i words = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(fifth),
                                            reinterpret_cast<const __m128i*>(first));
        __m256i from = _mm256_sub_epi32(index, _mm256_shuffle_epi32(index, 0));
        __m256i at = _mm256_shuffle_epi8(_mm256_add_epi32(from, from), spread);
        s01 = _mm256_shuffle_epi8(words, _mm256_add_epi8(at, taps));
        s23 = _mm256_shuffle_epi8(words, _mm256_add_epi8(at, taps_after));
      } else {
        s01 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(before), index, 2);
        s23 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(before + 4), index, 2);
      }
      __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(s01, w1), _mm256_madd_epi16(s23, w2));
      u = _mm256_and_si256(_mm256_srai_epi32(sum, 2), low_bits);
    } else {
      __m256i word;
      if (near) {
        // Each half's four words lie within 16 bytes from its first lane's: one load, one shuffle.
        uint32_t at0 = fraction + 8 * g * step;
        const char* first = before + (at0 >> 16);
        const char* fifth = before + ((at0 + 4 * step) >> 16);
        __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(fifth),
                                            reinterpret_cast<const __m128i*>(first));
        __m256i from = _mm256_sub_epi32(index, _mm256_shuffle_epi32(index, 0));
        __m256i control = _mm256_add_epi8(_mm256_shuffle_epi8(from, spread), taps);
        word = _mm256_shuffle_epi8(bytes, control);
      } else {
        word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(before), index, 1);
      }
      __m256i even = _mm256_srai_epi16(_mm256_slli_epi16(word, 8), 8);
      __m256i odd = _mm256_srai_epi16(word, 8);
      __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(even, w1), _mm256_madd_epi16(odd, w2));
      u = _mm256_and_si256(_mm256_slli_epi32(sum, 6), low_bits);
    }
    __m256i* l = reinterpret_cast<__m256i*>(acc_left + 8 * g);
    __m256i* r = reinterpret_cast<__m256i*>(acc_right + 8 * g);
    _mm256_storeu_si256(l, _mm256_add_epi32(_mm256_loadu_si256(l), scale(u, vl)));
    _mm256_storeu_si256(r, _mm256_add_epi32(_mm256_loadu_si256(r), scale(u, vr)));
    at = _mm256_add_epi32(at, step8);
  }
  return groups * 8;
}

#else
bool mix_with_avx2 = false;
template <typename S>
static uint32_t mix_stretch_avx2(const S*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t*, int32_t*) {
  return 0;
}
#endif

// Moves the voice past end: a looped voice wraps, any other stops. false when it stopped.
static bool pass_end(MixerVoice& v) {
  if (v.position < v.end) return true;
  if (!v.looped) {
    v.mix_routine = MixRoutine::none;
    return false;
  }
  while (v.position >= v.end) v.position -= v.loop_length;
  return true;
}

// Runs one voice for n frames into the accumulators.
template <typename S>
static void mix_voice(MixerVoice& v, uint32_t n, int32_t* acc_left, int32_t* acc_right) {
  if (v.left_volume == 0 && v.right_volume == 0) {
    uint64_t total = v.fraction + static_cast<uint64_t>(v.step & 0xFFFF) * n;
    v.position += static_cast<uint32_t>((v.step >> 16) * n + (total >> 16));
    v.fraction = static_cast<uint32_t>(total & 0xFFFF);
    pass_end(v);
    return;
  }
  const S* data = reinterpret_cast<const S*>(v.sample_data);
  uint32_t done = 0;
  while (done < n) {
    uint32_t r = v.end - v.position - 1;
    if (r > 65535) r = 65535;
    uint64_t span = (static_cast<uint64_t>(r) * 65536 + (65535 - v.fraction)) * v.step_reciprocal;
    uint64_t m = (span >> 32) + 1;
    if (m > n - done) m = n - done;
    uint32_t frames = static_cast<uint32_t>(m);
    uint32_t fast = mix_with_avx2 ? mix_stretch_avx2(data + v.position, v.fraction, v.step, frames,
                                                    v.left_volume, v.right_volume, acc_left + done,
                                                    acc_right + done)
                                 : 0;
    if (fast < frames) {
      uint64_t at = v.fraction + static_cast<uint64_t>(v.step) * fast;
      mix_stretch(data + v.position + (at >> 16), static_cast<uint32_t>(at & 0xFFFF), v.step,
                  frames - fast, v.left_volume, v.right_volume, acc_left + done + fast,
                  acc_right + done + fast);
    }
    uint64_t t = v.fraction + static_cast<uint64_t>(v.step) * frames;
    v.position += static_cast<uint32_t>(t >> 16);
    v.fraction = static_cast<uint32_t>(t & 0xFFFF);
    done += frames;
    if (!pass_end(v)) return;
  }
}

// ---------------------------------------------------------------------------------------------
// Mix
// ---------------------------------------------------------------------------------------------

// The dither generator: seed := seed x 134,775,813 + 1. Two steps at once (left, then right)
// are seed x a^2 + (a + 1): the right seed does not wait for the left one.
constexpr uint32_t kDitherA = 134775813u;
constexpr uint32_t kDitherA2 = kDitherA * kDitherA;
constexpr uint32_t kDitherC2 = kDitherA + 1;

// Gain, differenced dither d and clipping of one accumulated value; previous is the side's d.
static inline int16_t output_sample(int32_t acc, int32_t d, int32_t* previous) {
  int64_t t = static_cast<int64_t>(acc) * kGain - *previous + d;
  *previous = d;
  int64_t s = t >> 32;
  return static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

#if ZV_MIX_AVX2
// a^k and 1 + a + ... + a^(k-1) modulo 2^32: the generator k steps on in one multiply-add.
static constexpr uint32_t dither_multiplier(int k) {
  uint32_t m = 1;
  for (int i = 0; i < k; i++) m *= kDitherA;
  return m;
}
static constexpr uint32_t dither_increment(int k) {
  uint32_t c = 0;
  for (int i = 0; i < k; i++) c = c * kDitherA + 1u;
  return c;
}

// Gain, dither and clipping of the first multiple of four of n frames, eight values at a time:
// lane k holds the generator's value k + 1 steps on, and every lane moves eight steps a group.
// Returns the frames done. Same arithmetic as output_sample, value for value.
__attribute__((target("avx2"))) static uint32_t output_avx2(const int32_t* left, const int32_t* right,
                                                             int16_t* out, uint32_t n, uint32_t* seed,
                                                             int32_t* previous_left,
                                                             int32_t* previous_right) {
  uint32_t groups = n / 4;
  if (groups == 0) return 0;
  const __m256i ak = _mm256_setr_epi32(
      static_cast<int32_t>(dither_multiplier(1)), static_cast<int32_t>(dither_multiplier(2)),
      static_cast<int32_t>(dither_multiplier(3)), static_cast<int32_t>(dither_multiplier(4)),
      static_cast<int32_t>(dither_multiplier(5)), static_cast<int32_t>(dither_multiplier(6)),
      static_cast<int32_t>(dither_multiplier(7)), static_cast<int32_t>(dither_multiplier(8)));
  const __m256i ck = _mm256_setr_epi32(
      static_cast<int32_t>(dither_increment(1)), static_cast<int32_t>(dither_increment(2)),
      static_cast<int32_t>(dither_increment(3)), static_cast<int32_t>(dither_increment(4)),
      static_cast<int32_t>(dither_increment(5)), static_cast<int32_t>(dither_increment(6)),
      static_cast<int32_t>(dither_increment(7)), static_cast<int32_t>(dither_increment(8)));
  const __m256i a8 = _mm256_set1_epi32(static_cast<int32_t>(dither_multiplier(8)));
  const __m256i c8 = _mm256_set1_epi32(static_cast<int32_t>(dither_increment(8)));
  const __m256i gain = _mm256_set1_epi32(static_cast<int32_t>(kGain));
  const __m256i back_two = _mm256_setr_epi32(6, 7, 0, 1, 2, 3, 4, 5);
  const __m256i high_order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  __m256i d = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(*seed)), ak), ck);
  // The previous values of the two sides sit where lanes 6 and 7 land after moving back two.
  __m256i before = _mm256_setr_epi32(*previous_left, *previous_right, 0, 0, 0, 0, 0, 0);
  for (uint32_t g = 0; g < groups; g++) {
    __m256i moved = _mm256_permutevar8x32_epi32(d, back_two);
    __m256i previous = _mm256_blend_epi32(moved, before, 0x03);
    __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + 4 * g));
    __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + 4 * g));
    __m128i lr01 = _mm_unpacklo_epi32(l, r), lr23 = _mm_unpackhi_epi32(l, r);
    __m256i t0 = _mm256_mul_epi32(_mm256_cvtepi32_epi64(lr01), gain);
    __m256i t1 = _mm256_mul_epi32(_mm256_cvtepi32_epi64(lr23), gain);
    t0 = _mm256_add_epi64(t0, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(d)));
    t1 = _mm256_add_epi64(t1, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(d, 1)));
    t0 = _mm256_sub_epi64(t0, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(previous)));
    t1 = _mm256_sub_epi64(t1, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(previous, 1)));
    // The high halves of the eight 64-bit values, in order, saturated to 16 bits.
    __m256i high = _mm256_blend_epi32(_mm256_srli_epi64(t0, 32), t1, 0xAA);
    high = _mm256_permutevar8x32_epi32(high, high_order);
    __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(high, high), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * g), _mm256_castsi256_si128(packed));
    before = moved;
    if (g + 1 < groups) d = _mm256_add_epi32(_mm256_mullo_epi32(d, a8), c8);
  }
  *seed = static_cast<uint32_t>(_mm256_extract_epi32(d, 7));
  *previous_left = _mm256_extract_epi32(d, 6);
  *previous_right = _mm256_extract_epi32(d, 7);
  return groups * 4;
}

#else
static uint32_t output_avx2(const int32_t*, const int32_t*, int16_t*, uint32_t, uint32_t*, int32_t*, int32_t*) {
  return 0;
}
#endif

void mix(int16_t* out, uint32_t n) {
  MixerState& m = mixer;
  if (output.muted.load(std::memory_order_relaxed)) {
    std::memset(out, 0, n * 4);
    return;
  }
  std::memset(m.left, 0, n * sizeof(int32_t));
  std::memset(m.right, 0, n * sizeof(int32_t));
  for (MixerVoice& v : voices) {
    if (v.mix_routine == MixRoutine::none || v.position >= v.end) continue;
    if (v.mix_routine == MixRoutine::bits16 || v.mix_routine == MixRoutine::bits16_loop)
      mix_voice<int16_t>(v, n, m.left, m.right);
    else
      mix_voice<int8_t>(v, n, m.left, m.right);
  }
  uint32_t seed = m.seed;
  int32_t previous_left = m.previous_left, previous_right = m.previous_right;
  uint32_t i = mix_with_avx2 ? output_avx2(m.left, m.right, out, n, &seed, &previous_left, &previous_right) : 0;
  for (; i < n; i++) {
    uint32_t left_seed = seed * kDitherA + 1u;
    seed = seed * kDitherA2 + kDitherC2;
    out[2 * i] = output_sample(m.left[i], static_cast<int32_t>(left_seed), &previous_left);
    out[2 * i + 1] = output_sample(m.right[i], static_cast<int32_t>(seed), &previous_right);
  }
  m.seed = seed;
  m.previous_left = previous_left;
  m.previous_right = previous_right;
}

}  // namespace music
