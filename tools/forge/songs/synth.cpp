// synth.cpp -- the instrument recipes: additive tones whose partials all fit a whole number of
// cycles into the loop (so loops join seamlessly and average to zero), decaying additive
// one-shots, and filtered noise for drums and effects, each one-shot freed of its mean.
// Everything is computed in double precision and rounded once.
#include "tools/forge/songs/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace forge::songs {

// ---- constants
constexpr double kTau = 6.283185307179586;

// ---- types
// A partial of an additive tone: frequency in cycles per loop (a whole number), relative
// amplitude, start phase (radians).
struct Partial {
  double cycles;
  double amplitude;
  double phase;
};

// The shape of a looped additive tone.
struct LoopedTone {
  double rate = 22000;          // wanted C2SPD (the real one is tuned from it)
  double loop_seconds = 0.5;    // loop length at C-4
  int cycle_step = 1;           // root cycles per loop are a multiple of this
  double attack_seconds = 0.1;  // samples before the loop
  double rise_seconds = 0.005;  // amplitude ramp from 0
  double sustain = 1.0;         // level reached at the loop (after the decay from 1)
  double cutoff_start = 40;     // low-pass corner, in multiples of the root, at the start ...
  double cutoff_end = 40;       // ... and from the loop on
  int cutoff_order = 2;
};

// Where a looped tone's loop lies and how fast it plays.
struct LoopLayout {
  uint32_t c2spd;
  uint32_t loop_length;
  uint32_t root_cycles;
  uint32_t attack;
};

// ---- helpers
// Deterministic noise, uniform in -1..1.
struct Noise {
  uint32_t state = 0x1234567u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// State-variable filter in trapezoidal form (stable up to the Nyquist frequency); low, band
// and high outputs.
struct Svf {
  double low = 0, band = 0, high = 0;
  double ic1 = 0, ic2 = 0;
  void run(double x, double cutoff_hz, double rate, double q) {
    double g = std::tan(3.141592653589793 * std::min(cutoff_hz, rate * 0.45) / rate);
    double k = 1.0 / q;
    double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v3 = x - ic2;
    band = a1 * ic1 + a2 * v3;
    low = ic2 + a2 * ic1 + a3 * v3;
    high = x - k * band - low;
    ic1 = 2 * band - ic1;
    ic2 = 2 * low - ic2;
  }
};

// Scales to the given peak and rounds to signed 8-bit.
static std::vector<int8_t> to_8bit(const std::vector<double>& v, double peak) {
  double m = 1e-9;
  for (double x : v) m = std::max(m, std::fabs(x));
  std::vector<int8_t> out(v.size());
  for (size_t i = 0; i < v.size(); i++) {
    long s = std::lround(v[i] * peak / m);
    out[i] = static_cast<int8_t>(std::clamp(s, -127L, 127L));
  }
  return out;
}

// Fades the last `n` samples of a one-shot to zero.
static void fade_tail(std::vector<double>& v, size_t n) {
  n = std::min(n, v.size());
  for (size_t i = 0; i < n; i++) v[v.size() - 1 - i] *= static_cast<double>(i) / n;
}

// Takes a one-shot's mean out along a raised-cosine bump that is zero at both ends: the sound
// carries no offset, still starts and ends at rest, and the correction lies far below hearing.
static void remove_mean(std::vector<double>& v) {
  const double n_total = static_cast<double>(v.size());
  auto bump = [&](size_t n) {
    double s = std::sin(3.141592653589793 * static_cast<double>(n) / n_total);
    return s * s;
  };
  double sum = 0, weight = 0;
  for (size_t n = 0; n < v.size(); n++) sum += v[n], weight += bump(n);
  if (weight <= 0) return;
  for (size_t n = 0; n < v.size(); n++) v[n] -= sum / weight * bump(n);
}

// The instrument record of rendered samples.
static Instrument instrument(const char* name, const std::vector<double>& out, double peak,
                             uint32_t c2spd, uint8_t volume) {
  Instrument in;
  in.name = name;
  in.samples = to_8bit(out, peak);
  in.c2spd = c2spd;
  in.volume = volume;
  return in;
}

// Chooses loop length, root cycles and C2SPD so that the root sounds kMiddleC at C-4.
static LoopLayout layout_for(const LoopedTone& t) {
  LoopLayout l;
  int step = t.cycle_step;
  l.root_cycles =
      static_cast<uint32_t>(std::max(1L, std::lround(t.loop_seconds * kMiddleC / step)) * step);
  l.loop_length = static_cast<uint32_t>(std::lround(l.root_cycles * t.rate / kMiddleC));
  l.c2spd = static_cast<uint32_t>(std::lround(kMiddleC * l.loop_length / l.root_cycles));
  l.attack = static_cast<uint32_t>(std::lround(t.attack_seconds * l.c2spd));
  return l;
}

// One partial of a looped tone as the recipes give it.
struct Voice {
  double ratio;  // frequency relative to the root (harmonic number times chord ratio)
  double amplitude;
  int detune;  // whole cycles per loop added
};

// Renders a looped additive tone: each voice becomes a partial with a whole number of cycles
// per loop (its ratio times the root cycles, plus its detune); partials above 0.45 of the
// sample rate are dropped.
static Instrument render_looped(const char* name, const LoopedTone& t,
                                const std::vector<Voice>& voices, uint8_t volume, double peak) {
  LoopLayout l = layout_for(t);
  std::vector<Partial> ps;
  Noise phases;
  for (const Voice& v : voices) {
    double cycles = std::round(v.ratio * l.root_cycles) + v.detune;
    if (cycles <= 0 || cycles > 0.45 * l.loop_length) continue;
    ps.push_back({cycles, v.amplitude, (phases.next() + 1) * 3.141592653589793});
  }
  const uint32_t total = l.attack + l.loop_length;
  std::vector<double> out(total, 0.0);
  const uint32_t rise = std::max<uint32_t>(1, static_cast<uint32_t>(t.rise_seconds * l.c2spd));
  constexpr uint32_t kBlock = 32;
  for (const Partial& p : ps) {
    double rel = p.cycles / l.root_cycles;  // in multiples of the root
    auto gain_at = [&](uint32_t n) {
      double a = n < l.attack ? 1.0 - static_cast<double>(n) / l.attack : 0.0;
      double cutoff = t.cutoff_end + (t.cutoff_start - t.cutoff_end) * a * a;
      double lp = 1.0 / std::sqrt(1.0 + std::pow(rel / cutoff, 2.0 * t.cutoff_order));
      double env = t.sustain + (1.0 - t.sustain) * a * a;
      if (n < rise) {
        double x = static_cast<double>(n) / rise;
        env *= x * x * (3 - 2 * x);
      }
      return p.amplitude * lp * env;
    };
    double w = kTau * p.cycles / l.loop_length;
    for (uint32_t b = 0; b < total; b += kBlock) {
      uint32_t e = std::min(total, b + kBlock);
      double g0 = gain_at(b), g1 = gain_at(e);
      if (b >= l.attack) g0 = g1 = gain_at(l.attack);
      for (uint32_t n = b; n < e; n++) {
        double g = g0 + (g1 - g0) * (n - b) / static_cast<double>(e - b);
        // The phase is reduced per loop so that the loop repeats exactly.
        double ph = w * static_cast<double>(n % l.loop_length) + p.phase;
        out[n] += g * std::sin(ph);
      }
    }
  }
  Instrument in = instrument(name, out, peak, l.c2spd, volume);
  in.loop_begin = l.attack;
  in.loop_end = total;
  return in;
}

// A partial of a one-shot: ratio to the root, amplitude, decay time (s).
struct DecayPartial {
  double ratio, amplitude, decay;
};

// Renders a one-shot of decaying partials that sounds C-4 at its C2SPD, with an optional
// noise click on the attack.
static Instrument render_decaying(const char* name, double rate_wanted, double seconds,
                                  const std::vector<DecayPartial>& parts, double click,
                                  uint8_t volume, double peak) {
  // 64 samples per cycle at C-4 keep the pitch exact.
  uint32_t period = static_cast<uint32_t>(std::lround(rate_wanted / kMiddleC));
  uint32_t rate = static_cast<uint32_t>(std::lround(kMiddleC * period));
  double f0 = static_cast<double>(rate) / period;
  std::vector<double> out(static_cast<size_t>(seconds * rate), 0.0);
  Noise phases;
  for (const DecayPartial& p : parts) {
    double f = f0 * p.ratio;
    if (f > 0.45 * rate) continue;
    double ph = (phases.next() + 1) * 3.141592653589793;
    for (size_t n = 0; n < out.size(); n++) {
      double t = static_cast<double>(n) / rate;
      out[n] += p.amplitude * std::exp(-t / p.decay) * std::sin(kTau * f * t + ph);
    }
  }
  Noise noise;
  Svf svf;
  for (size_t n = 0; n < out.size() && click > 0; n++) {
    double t = static_cast<double>(n) / rate;
    svf.run(noise.next(), 3000, rate, 0.7);
    out[n] += click * svf.band * std::exp(-t / 0.004);
  }
  // A 2 ms rise keeps the start from stepping.
  for (size_t n = 0; n < out.size() && n < rate / 500; n++)
    out[n] *= static_cast<double>(n) / (rate / 500);
  fade_tail(out, rate / 50);
  remove_mean(out);
  return instrument(name, out, peak, rate, volume);
}

// A one-shot drawn sample by sample by `f(t, noise)` at the given rate.
static Instrument render_shot(const char* name, uint32_t rate, double seconds, uint8_t volume,
                              double peak, const std::function<double(double, Noise&)>& f) {
  std::vector<double> out(static_cast<size_t>(seconds * rate));
  Noise noise;
  for (size_t n = 0; n < out.size(); n++) out[n] = f(static_cast<double>(n) / rate, noise);
  // Half a millisecond of rise keeps even the hardest attack from starting with a step.
  for (size_t n = 0; n < out.size() && n < rate / 2000; n++)
    out[n] *= static_cast<double>(n) / (rate / 2000);
  fade_tail(out, rate / 100);
  remove_mean(out);
  return instrument(name, out, peak, rate, volume);
}

// Harmonics 1..n of a waveform: saw (all, 1/h), square (odd, 1/h), with a roll-off power.
static void add_harmonics(std::vector<Voice>& v, double ratio, double amp, int detune, int count,
                          bool odd_only, double rolloff) {
  for (int h = 1; h <= count; h++) {
    if (odd_only && h % 2 == 0) continue;
    v.push_back({ratio * h, amp / std::pow(h, rolloff), detune});
  }
}

// ---- drums
// Kick: a sine that falls from about 165 Hz to 44 Hz, with a short noise click.
static Instrument kick(const char* name, double punch, double decay) {
  double phase = 0;
  return render_shot(name, 16000, 0.42, 64, 124, [=](double t, Noise& n) mutable {
    double f = 44 + 120 * punch * std::exp(-t / 0.028);
    phase += kTau * f / 16000;
    double body = std::sin(phase) * std::exp(-t / decay) * std::min(1.0, t / 0.0015);
    double click = n.next() * std::exp(-t / 0.0025) * 0.35;
    return std::tanh(1.6 * (body + click));
  });
}

// Snare: two decaying body tones under band-passed noise.
static Instrument snare(const char* name, double tone_hz, double noise_decay) {
  Svf svf;
  return render_shot(name, 16000, 0.3, 56, 120, [=](double t, Noise& n) mutable {
    svf.run(n.next(), 3800, 16000, 0.8);
    double tone = (std::sin(kTau * tone_hz * t) + 0.5 * std::sin(kTau * tone_hz * 1.78 * t)) *
                  std::exp(-t / 0.045);
    double hiss = (svf.band + 0.4 * svf.high) * std::exp(-t / noise_decay);
    return (0.8 * tone + 1.3 * hiss) * std::min(1.0, t / 0.001);
  });
}

// Clap: three quick noise bursts and a short tail, band-passed.
static Instrument clap(const char* name) {
  Svf svf;
  return render_shot(name, 16000, 0.32, 52, 118, [=](double t, Noise& n) mutable {
    svf.run(n.next(), 1400, 16000, 1.4);
    double env = 0;
    for (int k = 0; k < 3; k++) {
      double tk = t - 0.011 * k;
      if (tk >= 0) env = std::max(env, std::exp(-tk / 0.005));
    }
    if (t > 0.022) env = std::max(env, 0.6 * std::exp(-(t - 0.022) / 0.09));
    return svf.band * env;
  });
}

// Metal: six detuned square waves (the classic hat tone) plus noise, high-passed.
static Instrument metal(const char* name, double seconds, double decay, double noise_mix,
                        uint8_t volume, bool reverse) {
  static const double kFreqs[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  Svf svf1, svf2;
  Instrument in = render_shot(name, 22050, seconds, volume, 110, [=](double t, Noise& n) mutable {
    double m = 0;
    for (double f : kFreqs) m += std::sin(kTau * f * 2.6 * t) > 0 ? 1 : -1;
    double x = m / 6 * (1 - noise_mix) + n.next() * noise_mix;
    svf1.run(x, 7000, 22050, 0.9);
    svf2.run(svf1.high, 8000, 22050, 0.7);
    double env = std::exp(-t / decay) * std::min(1.0, t / 0.0008);
    return (svf2.high + 0.4 * svf1.band) * env;
  });
  if (reverse) {
    std::reverse(in.samples.begin(), in.samples.end());
    // Start from silence and stop at a zero crossing's worth of fade.
    size_t n = std::min<size_t>(in.samples.size(), 200);
    for (size_t i = 0; i < n; i++) {
      size_t j = in.samples.size() - 1 - i;
      in.samples[j] =
          static_cast<int8_t>(in.samples[j] * static_cast<int>(i) / static_cast<int>(n));
    }
  }
  return in;
}

// Tom: a pitched sine drop with a touch of noise on the attack.
static Instrument tom(const char* name) {
  double phase = 0;
  return render_shot(name, 16000, 0.45, 56, 120, [=](double t, Noise& n) mutable {
    double f = 95 + 70 * std::exp(-t / 0.05);
    phase += kTau * f / 16000;
    return (std::sin(phase) * std::exp(-t / 0.16) + n.next() * 0.2 * std::exp(-t / 0.01)) *
           std::min(1.0, t / 0.001);
  });
}

// ---- effects
// Riser: noise through a narrowing band that climbs, under a gliding tone, growing louder.
static Instrument riser(const char* name, double seconds) {
  Svf svf;
  return render_shot(name, 11025, seconds, 48, 118, [=](double t, Noise& n) mutable {
    double x = t / seconds;
    svf.run(n.next(), 250 * std::pow(18.0, x), 11025, 3.0);
    double tone = std::sin(kTau * (120 * t + 200 * t * x));  // 120 Hz gliding up to 520 Hz
    return (svf.band + 0.25 * tone) * x * x * (0.3 + 0.7 * x);
  });
}

// Impact: a deep falling boom with a low-passed noise burst.
static Instrument impact(const char* name) {
  Svf svf;
  double phase = 0;
  return render_shot(name, 11025, 1.6, 60, 124, [=](double t, Noise& n) mutable {
    phase += kTau * (34 + 60 * std::exp(-t / 0.12)) / 11025;
    svf.run(n.next(), 900 * std::exp(-t / 0.3) + 150, 11025, 0.7);
    return (std::sin(phase) * std::exp(-t / 0.55) + 0.7 * svf.low * std::exp(-t / 0.35)) *
           std::min(1.0, t / 0.002);
  });
}

// Sweep down: a tone falling from about 2.4 kHz, as a picture tube switching off.
static Instrument sweep_down(const char* name) {
  double phase = 0;
  return render_shot(name, 11025, 1.4, 44, 110, [=](double t, Noise&) mutable {
    phase += kTau * (60 + 2400 * std::exp(-t / 0.25)) / 11025;
    double s = std::sin(phase) + 0.3 * std::sin(3 * phase);
    return s * std::exp(-t / 0.6) * std::min(1.0, t / 0.003);
  });
}

// ---- tonal
// The shapes of the looped tones, in LoopedTone's fields: wanted C2SPD, loop seconds, cycle
// step, attack and rise seconds, sustain, low-pass corner at the start and from the loop on.
// clang-format off
constexpr LoopedTone kBassTone    = {33000, 0.25, 1,  0.18,  0.003, 0.75, 16, 4.5};
constexpr LoopedTone kSubTone     = {16744, 0.1,  1,  0.06,  0.004, 0.85, 40, 40};
constexpr LoopedTone kPadTone     = {22000, 1.0,  20, 0.45,  0.4,   1.0,  40, 40};  // corner: bright
constexpr LoopedTone kStringsTone = {22000, 1.0,  1,  0.3,   0.28,  1.0,  6,  6};
constexpr LoopedTone kChoirTone   = {22000, 1.0,  1,  0.35,  0.3,   1.0,  40, 40};
constexpr LoopedTone kLeadTone    = {16000, 0.5,  1,  0.08,  0.004, 0.8,  20, 9};
constexpr LoopedTone kChipTone    = {16744, 0.05, 1,  0.003, 0.002, 1.0,  40, 40};
// clang-format on

// Bass: a saw (or square) and a detuned saw with a closing low-pass, plus the octave below.
static Instrument bass_saw(const char* name, bool square) {
  std::vector<Voice> v;
  add_harmonics(v, 1, 1.0, 0, 60, square, 1.0);
  add_harmonics(v, 1, 0.5, 1, 60, false, 1.0);
  v.push_back({0.5, 0.45, 0});
  return render_looped(name, kBassTone, v, 63, 118);
}

// Sub bass: nearly a sine, with a little of the second and third harmonic.
static Instrument bass_sub(const char* name) {
  std::vector<Voice> v = {{1, 1.0, 0}, {2, 0.28, 0}, {3, 0.12, 0}, {4, 0.05, 0}};
  return render_looped(name, kSubTone, v, 62, 120);
}

// Chord pad: three tones (root, third, fifth) of three detuned saw voices each.
static Instrument chord_pad(const char* name, double third, double bright, uint8_t volume) {
  LoopedTone t = kPadTone;
  t.cutoff_start = t.cutoff_end = bright;
  std::vector<Voice> v;
  const double tones[3] = {1.0, third, 1.5};
  for (double r : tones)
    for (int d = -1; d <= 1; d++) add_harmonics(v, r, d == 0 ? 1.0 : 0.7, d, 40, false, 1.1);
  add_harmonics(v, 0.5, 0.5, 0, 12, false, 1.3);
  return render_looped(name, t, v, volume, 110);
}

// Strings: five detuned saws, darkened, with a slow bow.
static Instrument strings(const char* name) {
  std::vector<Voice> v;
  for (int d = -2; d <= 2; d++) add_harmonics(v, 1, 1.0 - 0.12 * std::abs(d), d, 60, false, 1.0);
  return render_looped(name, kStringsTone, v, 56, 110);
}

// Choir: harmonics shaped by the formants of an open vowel, three detuned voices.
static Instrument choir(const char* name) {
  std::vector<Voice> v;
  // Formants of an open vowel, at C-4.
  auto formant = [](double hz) {
    auto peak = [&](double c, double w, double g) { return g / (1 + std::pow((hz - c) / w, 2)); };
    return peak(700, 130, 1.0) + peak(1150, 160, 0.55) + peak(2600, 250, 0.25) + 0.05;
  };
  for (int d = -1; d <= 1; d++)
    for (int h = 1; h <= 36; h++)
      v.push_back({1.0 * h, (d == 0 ? 1.0 : 0.7) * formant(h * kMiddleC) / std::sqrt(h), d});
  return render_looped(name, kChoirTone, v, 52, 110);
}

// Lead: a square (or saw) with detuned saw voices and a filter that settles after the attack.
static Instrument lead(const char* name, bool saw, int voices) {
  std::vector<Voice> v;
  for (int k = 0; k < voices; k++)
    add_harmonics(v, 1, k == 0 ? 1.0 : 0.6, k == 0 ? 0 : (k % 2 ? k : -k), 30, !saw && k == 0, 1.0);
  return render_looped(name, kLeadTone, v, 54, 112);
}

// A pure square with a short loop (chip sound for arpeggio commands).
static Instrument chip(const char* name) {
  std::vector<Voice> v;
  add_harmonics(v, 1, 1.0, 0, 25, true, 1.0);
  return render_looped(name, kChipTone, v, 40, 100);
}

// Pluck: a plucked string; the high harmonics die first.
static Instrument pluck(const char* name, double length) {
  std::vector<DecayPartial> p;
  for (int h = 1; h <= 32; h++) {
    double a = std::fabs(std::sin(3.141592653589793 * h / 5.3)) / h;
    p.push_back({1.0 * h, a, length / (1 + 0.09 * std::pow(h, 1.5))});
  }
  return render_decaying(name, 16744, length * 1.6, p, 0.15, 58, 116);
}

// Bell: inharmonic partials with decays that shorten towards the top.
static Instrument bell(const char* name) {
  std::vector<DecayPartial> p = {{1, 1.0, 1.1},    {2, 0.45, 0.7},   {3.01, 0.22, 0.45},
                                 {4.2, 0.18, 0.3}, {5.43, 0.1, 0.2}, {7.0, 0.06, 0.12},
                                 {0.5, 0.15, 1.4}};
  return render_decaying(name, 16744, 1.8, p, 0.0, 52, 114);
}

// Saw arpeggio: a short saw blip whose upper harmonics fade fast.
static Instrument saw_arp(const char* name) {
  std::vector<DecayPartial> p;
  for (int h = 1; h <= 40; h++) p.push_back({1.0 * h, 1.0 / h, 0.28 / (1 + 0.06 * h)});
  return render_decaying(name, 16744, 0.5, p, 0.0, 52, 114);
}

// ---- the recipe table
// A named instrument and the call that renders it.
struct Recipe {
  const char* name;
  std::function<Instrument()> make;
};

// Looks the recipe up by name and renders it.
Instrument synth_instrument(const std::string& recipe) {
  static const Recipe kRecipes[] = {
      {"kick", [] { return kick("kick", 1.0, 0.17); }},
      {"kick_deep", [] { return kick("kick deep", 0.8, 0.26); }},
      {"snare", [] { return snare("snare", 185, 0.075); }},
      {"snare_tight", [] { return snare("snare tight", 220, 0.05); }},
      {"clap", [] { return clap("clap"); }},
      {"hat", [] { return metal("hat", 0.09, 0.02, 0.55, 42, false); }},
      {"hat_open", [] { return metal("hat open", 0.5, 0.14, 0.5, 38, false); }},
      {"crash", [] { return metal("crash", 1.7, 0.55, 0.8, 44, false); }},
      {"crash_reverse", [] { return metal("crash reverse", 1.7, 0.55, 0.8, 40, true); }},
      {"tom", [] { return tom("tom"); }},
      {"riser", [] { return riser("riser", 2.2); }},
      {"impact", [] { return impact("impact"); }},
      {"sweep_down", [] { return sweep_down("sweep down"); }},
      {"bass_saw", [] { return bass_saw("bass saw", false); }},
      {"bass_square", [] { return bass_saw("bass square", true); }},
      {"bass_sub", [] { return bass_sub("bass sub"); }},
      {"pad_minor", [] { return chord_pad("pad minor", 1.2, 6, 40); }},
      {"pad_major", [] { return chord_pad("pad major", 1.25, 6, 40); }},
      {"pad_minor_soft", [] { return chord_pad("pad minor soft", 1.2, 3, 42); }},
      {"pad_major_soft", [] { return chord_pad("pad major soft", 1.25, 3, 42); }},
      {"strings", [] { return strings("strings"); }},
      {"choir", [] { return choir("choir"); }},
      {"lead_square", [] { return lead("lead square", false, 2); }},
      {"lead_saw", [] { return lead("lead saw", true, 3); }},
      {"chip", [] { return chip("chip"); }},
      {"pluck", [] { return pluck("pluck", 0.5); }},
      {"pluck_long", [] { return pluck("pluck long", 0.9); }},
      {"bell", [] { return bell("bell"); }},
      {"saw_arp", [] { return saw_arp("saw arp"); }},
  };
  for (const Recipe& r : kRecipes)
    if (recipe == r.name) return r.make();
  fail(("unknown instrument recipe " + recipe).c_str());
}

}  // namespace forge::songs
