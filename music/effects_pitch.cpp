// effects_pitch.cpp -- the commands that move the period: portamento up and down (E, F), tone
// portamento (G, L) with glissando, vibrato (H, U, K) and arpeggio (J); and the waveforms.
#include "music/music_internal.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Waveforms
// ---------------------------------------------------------------------------------------------

// 255 x sin(2 pi i / 64), truncated, for the first quarter and its end point.
static const uint8_t sine_quarter[17] = {0,   24,  49,  74,  97,  120, 141, 161, 180,
                                         197, 212, 224, 235, 244, 250, 253, 255};

// Sine entry i of 64.
static int32_t sine64(uint32_t i) {
  i &= 63;
  int32_t v = sine_quarter[(i & 31) <= 16 ? (i & 31) : 32 - (i & 31)];
  return i < 32 ? v : -v;
}

// Vibrato and tremolo waveforms: sine, ramp, square, random (4-7: no restart).
int32_t wave_value(uint8_t w, uint16_t* p) {
  if (w < 4) {
    if (*p >= 128) *p = 0;
  } else {
    *p &= 127;
  }
  uint32_t i = (*p / 2) & 63;
  switch (w & 3) {
    case 0: return sine64(i);
    case 1: return i == 0 ? 0 : static_cast<int32_t>(8 * i) - 256;
    case 2: return i < 32 ? 255 : 0;
    default: {
      int32_t v = sine64(i);
      *p = static_cast<uint16_t>(*p + (player.random_seed & 30));
      return v;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// E and F: portamento down and up
// ---------------------------------------------------------------------------------------------

// Moves the period by the command's amount on the tick kind given; down = E (period grows).
static void porta_slide(PlayerChannel& c, bool tick0, bool down) {
  uint8_t param = param_with_memory(c);
  if (c.base_period == 0 || (c.base_period & 0x8000)) return;
  int32_t amount;
  if (tick0) {
    if (param > 0xF0)
      amount = (param & 15) * 4;
    else if (param > 0xE0)
      amount = param & 15;
    else
      return;
  } else {
    if (param >= 0xE0) return;
    amount = param * 4;
  }
  int32_t r = down ? c.period + amount : c.period - amount;
  if (down && r > 32767) r = 32767;
  if (!down && static_cast<int16_t>(r) < 0) r = 0;
  c.period = static_cast<uint16_t>(r);
  c.base_period = c.period;
  set_step(c);
}

// E on the first tick: fine and extra-fine slides down.
void porta_down_tick0(PlayerChannel& c) { porta_slide(c, true, true); }
// E on the other ticks: the normal slide down.
void porta_down(PlayerChannel& c) { porta_slide(c, false, true); }
// F on the first tick: fine and extra-fine slides up.
void porta_up_tick0(PlayerChannel& c) { porta_slide(c, true, false); }
// F on the other ticks: the normal slide up.
void porta_up(PlayerChannel& c) { porta_slide(c, false, false); }

// ---------------------------------------------------------------------------------------------
// G and L: tone portamento
// ---------------------------------------------------------------------------------------------

// base_period rounded to the nearest semitone at the channel's rate (glissando).
static uint16_t glissando_period(const PlayerChannel& c) {
  uint32_t q = static_cast<uint32_t>(c.c2spd) * c.base_period;
  if (q >= 8363u * 65536u) return c.base_period;
  uint32_t x = q / 8363;
  uint32_t octave = 0, h = 14104;
  // Octave 8 and above have no semitone periods: the search stops at octave 7.
  if (x <= 14104) {
    do {
      h /= 2;
      octave++;
    } while (h >= x && octave < 7);
  }
  uint32_t best = 0, best_distance = 0xFFFFFFFFu;
  for (uint32_t s = 0; s < 12; s++) {
    uint32_t p = period_table[s] >> octave;
    uint32_t distance = p > x ? p - x : x - p;
    if (distance < best_distance) {
      best = s;
      best_distance = distance;
    }
  }
  uint32_t period = octave_period(octave, best, c.c2spd);
  return period >= 65536 ? c.base_period : static_cast<uint16_t>(period);
}

// One step of tone portamento at speed (the first rule is skipped for L).
static void tone_porta_step(PlayerChannel& c, uint8_t speed, bool skip_first_rule) {
  if (!skip_first_rule && c.base_period == 0) {
    if (c.porta_target == 0) return;
    c.base_period = c.period = c.porta_target;
    return;
  }
  if (c.base_period == c.porta_target) return;
  int32_t b = static_cast<int16_t>(c.base_period), t = static_cast<int16_t>(c.porta_target);
  if (b < t) {
    b += speed * 4;
    if (b > t) b = t;
  } else {
    b -= speed * 4;
    if (b < t) b = t;
  }
  c.base_period = static_cast<uint16_t>(b);
  c.period = c.glissando ? glissando_period(c) : c.base_period;
  set_step(c);
}

// G: tone portamento at its parameter speed (0 takes the memory).
void tone_porta(PlayerChannel& c) {
  uint8_t speed = c.info;
  if (speed == 0)
    speed = c.porta_memory;
  else
    c.porta_memory = speed;
  tone_porta_step(c, speed, false);
}

// L: volume slide, then tone portamento at the remembered speed.
void porta_volume_slide(PlayerChannel& c) {
  volume_slide(c, false);
  tone_porta_step(c, c.porta_memory, true);
}

// ---------------------------------------------------------------------------------------------
// H, U and K: vibrato
// ---------------------------------------------------------------------------------------------

// The vibrato memory rule: 0 takes the memory, a speed of 0 takes the memory's speed.
static uint8_t vibrato_param(PlayerChannel& c) {
  uint8_t param = c.info ? c.info : c.vibrato_memory;
  if ((param & 0xF0) == 0) param |= c.vibrato_memory & 0xF0;
  c.vibrato_memory = c.info = param;
  return param;
}

// One vibrato step with parameter param and depth shift.
static void vibrato_step(PlayerChannel& c, uint8_t param, int shift) {
  if (c.base_period == 0 || (c.base_period & 0x8000)) return;
  uint16_t p = c.wave_position;
  int32_t v = wave_value((c.waveforms >> 1) & 7, &p);
  c.period = static_cast<uint16_t>(c.base_period + ((v * (param & 15)) >> shift));
  set_step(c);
  c.wave_position = static_cast<uint16_t>((p + 2 * (param >> 4)) & 126);
}

// H: vibrato.
void vibrato(PlayerChannel& c) { vibrato_step(c, vibrato_param(c), song.old_vibrato ? 4 : 5); }
// U: vibrato a quarter as deep.
void fine_vibrato(PlayerChannel& c) { vibrato_step(c, vibrato_param(c), song.old_vibrato ? 6 : 7); }

// K: volume slide, then vibrato with the remembered parameter.
void vibrato_volume_slide(PlayerChannel& c) {
  volume_slide(c, false);
  vibrato_step(c, c.vibrato_memory, song.old_vibrato ? 4 : 5);
}

// ---------------------------------------------------------------------------------------------
// J: arpeggio
// ---------------------------------------------------------------------------------------------

// J: the note, +x and +y semitones in turn, by tick.
void arpeggio(PlayerChannel& c) {
  uint8_t param = param_with_memory(c);
  uint32_t phase = player.tick % 3;
  uint32_t offset = phase == 0 ? 0 : phase == 1 ? param >> 4 : param & 15;
  if (c.last_note == 0xFE) {
    c.period = 0;
  } else {
    uint32_t semitone = (c.last_note & 15) + offset;
    uint32_t octave = (c.last_note >> 4) + semitone / 12;
    c.period = octave_period(octave, semitone % 12, c.c2spd);
  }
  set_step(c);
}

}  // namespace music
