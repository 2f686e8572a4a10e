// effects_flow.cpp -- the commands that steer the song (speed A, jump B, break C, tempo T), the
// special sub-commands (S: glissando, waveforms, pan, surround, loop, cut, delay, row delay) and
// the two handler tables that the player tick dispatches through.
#include "music/music_internal.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// A, B, C, T
// ---------------------------------------------------------------------------------------------

static void set_speed(PlayerChannel& c) {
  if (c.info != 0) player.speed = c.info;
}

// Position jump. Parameter 0xFF names no order position and is ignored.
static void position_jump(PlayerChannel& c) {
  if (c.info == 0xFF) return;
  player.jump_order = c.info;
  player.jump_request = 1;
}

// Pattern break to the decimal row of the two nibbles; non-decimal nibbles do nothing.
static void pattern_break(PlayerChannel& c) {
  uint8_t x = c.info >> 4, y = c.info & 15;
  if (x > 9 || y > 9) return;
  player.break_row = static_cast<uint8_t>(10 * x + y);
  player.jump_request = 1;
}

static void set_tempo(PlayerChannel& c) {
  if (c.info > 32) player.samples_per_tick = kMixRate * 125 / (c.info * 50u);
}

// ---------------------------------------------------------------------------------------------
// S: special
// ---------------------------------------------------------------------------------------------

// SBy: pattern loop (y = 0 marks the start row).
static void pattern_loop(uint8_t y) {
  PlayerState& p = player;
  if (y == 0) {
    p.loop_start_row = static_cast<int16_t>(p.row);
    return;
  }
  uint32_t count = p.loop_count;
  if (count == 0) {
    count = y + 1u;
    if (p.loop_start_row == -1) p.loop_start_row = 0;
  }
  if (count > 1) {
    p.loop_count = static_cast<uint8_t>(count - 1);
    p.loop_jump_row = p.loop_start_row;
    p.read_offset = -1;
  } else {
    p.loop_count = 0;
    p.loop_start_row = static_cast<int16_t>(p.row + 1);
  }
}

static void special_tick0(PlayerChannel& c) {
  uint8_t param = param_with_memory(c);
  uint8_t x = param >> 4, y = param & 15;
  switch (x) {
    case 0x1: c.glissando = y; break;
    case 0x3: c.waveforms = static_cast<uint8_t>((c.waveforms & ~0x0E) | (y & 7) << 1); break;
    case 0x4: c.waveforms = static_cast<uint8_t>((c.waveforms & ~0xE0) | (y & 7) << 5); break;
    case 0x8:
      c.surround = 0;
      c.pan = static_cast<uint8_t>(y * 17);
      set_voice_volume(c);
      break;
    case 0x9:
      if (y == 0) {
        c.surround = 0;
        set_voice_volume(c);
      } else if (y == 1) {
        c.surround = 1;
        c.pan = 128;
        set_voice_volume(c);
      }
      break;
    case 0xB: pattern_loop(y); break;
    case 0xC: c.cut_count = y; break;
    case 0xD: c.delay_count = y; break;
    case 0xE:
      if (player.pattern_delay == 0) player.pattern_delay = static_cast<int8_t>(y);
      break;
    default: break;
  }
}

static void special_other(PlayerChannel& c) {
  uint8_t param = param_with_memory(c);
  uint8_t x = param >> 4;
  if (x == 0xC && c.cut_count != 0 && --c.cut_count == 0) {
    MixerVoice& v = voices[c.number];
    v.step = 0;
    v.step_reciprocal = 0xFFFFFFFFu;
  } else if (x == 0xD && c.delay_count != 0 && --c.delay_count == 0) {
    start_note(c.number);
  }
}

// ---------------------------------------------------------------------------------------------
// Handler tables, by command 1 (A) .. 26 (Z)
// ---------------------------------------------------------------------------------------------

const EffectFn tick0_effects[27] = {
    nullptr,           // -
    set_speed,         // A
    position_jump,     // B
    pattern_break,     // C
    volume_slide_tick0,  // D
    porta_down_tick0,  // E
    porta_up_tick0,    // F
    nullptr,           // G
    nullptr,           // H
    tremor,            // I
    arpeggio,          // J
    nullptr,           // K
    nullptr,           // L
    nullptr,           // M
    nullptr,           // N
    nullptr,           // O (the note start reads it)
    nullptr,           // P
    retrigger,         // Q
    nullptr,           // R
    special_tick0,     // S
    set_tempo,         // T
    nullptr,           // U
    nullptr,           // V
    nullptr,           // W
    set_panning,       // X
    nullptr,           // Y
    nullptr,           // Z
};

const EffectFn other_tick_effects[27] = {
    nullptr,               // -
    nullptr,               // A
    nullptr,               // B
    nullptr,               // C
    volume_slide_other,    // D
    porta_down,            // E
    porta_up,              // F
    tone_porta,            // G
    vibrato,               // H
    tremor,                // I
    arpeggio,              // J
    vibrato_volume_slide,  // K
    porta_volume_slide,    // L
    nullptr,               // M
    nullptr,               // N
    nullptr,               // O
    nullptr,               // P
    retrigger,             // Q
    tremolo,               // R
    special_other,         // S
    nullptr,               // T
    fine_vibrato,          // U
    set_global_volume,     // V
    nullptr,               // W
    nullptr,               // X
    nullptr,               // Y
    nullptr,               // Z
};

}  // namespace music
