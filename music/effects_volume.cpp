// effects_volume.cpp -- the commands that change loudness and placement: volume slide (D, and
// the slide half of K and L), tremor (I), retrigger (Q), tremolo (R), global volume (V), panning (X).
#include "music/music_internal.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

// Retrigger volume change by the high nibble: an addition, or a multiplier in sixteenths.
static const int8_t retrig_add[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
// A 0 here makes retrigger use retrig_add instead; nibbles 0 and 8 are 0 in both tables and leave
// the volume as it was.
static const uint8_t retrig_multiply[16] = {0, 0, 0, 0, 0, 0, 10, 8, 0, 0, 0, 0, 0, 0, 24, 32};

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

uint8_t param_with_memory(PlayerChannel& c) {
  // The remembered value is written back to info, so later ticks of the row see it too. A new
  // parameter is not stored in memory here.
  if (c.info == 0) c.info = c.memory;
  return c.info;
}

// Limits a volume to 0..63.
static int8_t limit_volume(int32_t v) { return static_cast<int8_t>(v < 0 ? 0 : v > 63 ? 63 : v); }

// ---------------------------------------------------------------------------------------------
// D: volume slide
// ---------------------------------------------------------------------------------------------

void volume_slide(PlayerChannel& c, bool tick0) {
  uint8_t param = param_with_memory(c);
  int32_t x = param >> 4, y = param & 15;
  int32_t v = c.current_volume;
  // The order of the tests matters: 0x0F and 0xF0 slide by 15 on either tick kind, so they must be
  // caught before the fine slides. 0x3F then adds 3 and 0xF3 takes 3 off, on the first tick only.
  if (y == 15 && x == 0) {
    v -= 15;
  } else if (y == 15) {
    if (!tick0) return;
    v += x;
  } else if (x == 15 && y == 0) {
    v += 15;
  } else if (x == 15) {
    if (!tick0) return;
    v -= y;
  } else {
    if (tick0 && !song.fast_volume_slides) return;
    // With both nibbles set, down wins: 0x42 lowers the volume by 2.
    v = y ? v - y : v + x;
  }
  c.current_volume = limit_volume(v);
  set_voice_volume(c);
}

void volume_slide_tick0(PlayerChannel& c) { volume_slide(c, true); }
void volume_slide_other(PlayerChannel& c) { volume_slide(c, false); }

// ---------------------------------------------------------------------------------------------
// I: tremor
// ---------------------------------------------------------------------------------------------

void tremor(PlayerChannel& c) {
  uint8_t param = param_with_memory(c);
  // A phase lasts its nibble plus one calls, since the switching call counts too: 0x21 sounds for
  // 3 ticks and is silent for 2.
  if (c.tremor_count != 0) {
    c.tremor_count--;
    return;
  }
  if (c.tremor_on) {
    c.tremor_on = 0;
    c.current_volume = 0;
    // Only the current and voice volumes are zeroed; base_volume stays, so the next phase can
    // restore it.
    voices[c.number].left_volume = voices[c.number].right_volume = 0;
    c.tremor_count = param & 15;
  } else {
    c.tremor_on = 1;
    c.current_volume = c.base_volume;
    set_voice_volume(c);
    c.tremor_count = param >> 4;
  }
}

// ---------------------------------------------------------------------------------------------
// Q: retrigger with volume change
// ---------------------------------------------------------------------------------------------

void retrigger(PlayerChannel& c) {
  uint8_t param = param_with_memory(c);
  uint32_t x = param >> 4, y = param & 15;
  // The count restarts at 1, so y = 3 retriggers on every third call; y = 0 only counts.
  if (y == 0 || y > c.retrig_count) {
    c.retrig_count++;
    return;
  }
  voices[c.number].position = 0;
  int32_t v = c.current_volume;
  // The product can pass the limit: 48 x 24 / 16 = 72, which becomes 63.
  if (retrig_multiply[x]) v = (v * retrig_multiply[x]) >> 4;
  else v += retrig_add[x];
  c.current_volume = limit_volume(v);
  set_voice_volume(c);
  c.retrig_count = 1;
}

// ---------------------------------------------------------------------------------------------
// R: tremolo
// ---------------------------------------------------------------------------------------------

void tremolo(PlayerChannel& c) {
  uint8_t param = c.info ? c.info : c.memory;
  // Only the speed nibble is filled in separately: 0x05 with 0x32 in memory gives 0x35.
  if ((param & 0xF0) == 0) param |= c.memory & 0xF0;
  c.memory = c.info = param;
  if (c.base_volume <= 0) return;
  uint16_t p = c.wave_position;
  int32_t v = wave_value((c.waveforms >> 5) & 7, &p);
  // Working from base_volume keeps the swings from adding up. At depth 15 the offset is at most
  // 255 x 15 >> 7 = 29, so it fits the int8_t.
  c.current_volume = limit_volume(c.base_volume + static_cast<int8_t>((v * (param & 15)) >> 7));
  set_voice_volume(c);
  // The mask wraps the position within 0..126, which wave_value halves to an index of 0..63.
  c.wave_position = static_cast<uint16_t>((p + 2 * (param >> 4)) & 126);
}

// ---------------------------------------------------------------------------------------------
// V and X: global volume, panning
// ---------------------------------------------------------------------------------------------

void set_global_volume(PlayerChannel& c) {
  if (c.info <= 64) player.global_volume = c.info;
}

void set_panning(PlayerChannel& c) {
  // 0..127 doubles to 0..254; apart from 0xA4, higher values leave pan, surround and voice volume
  // untouched.
  if (c.info <= 127) {
    c.surround = 0;
    c.pan = static_cast<uint8_t>(c.info * 2);
  } else if (c.info == 0xA4) {
    c.surround = 1;
    c.pan = 128;
  } else {
    return;
  }
  set_voice_volume(c);
}

}  // namespace music
