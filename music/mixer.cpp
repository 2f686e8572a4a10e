// mixer.cpp -- the software mixer: 32 voices, four-point cubic interpolation, 16.16 steps, mixed
// in stretches that need no bounds test per frame, then gain, differenced dither and clipping.
#include <cstring>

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
    mix_stretch(data + v.position, v.fraction, v.step, frames, v.left_volume, v.right_volume,
                acc_left + done, acc_right + done);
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

// Gain, dither and clipping of one accumulated value for one side.
static inline int16_t output_sample(int32_t acc, int32_t* previous) {
  mixer.seed = mixer.seed * 134775813u + 1u;
  int32_t d = static_cast<int32_t>(mixer.seed);
  int64_t t = static_cast<int64_t>(acc) * kGain - *previous + d;
  *previous = d;
  int64_t s = t >> 32;
  return static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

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
  for (uint32_t i = 0; i < n; i++) {
    out[2 * i] = output_sample(m.left[i], &m.previous_left);
    out[2 * i + 1] = output_sample(m.right[i], &m.previous_right);
  }
}

}  // namespace music
