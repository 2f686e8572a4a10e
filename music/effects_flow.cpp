// effects_flow.cpp -- the commands that steer the song (speed A, jump B, break C, tempo T), the
// special sub-commands (S: glissando, waveforms, pan, surround, loop, cut, delay, row delay) and
// the two handler tables that the player tick dispatches through.
#include "music/music_internal.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// A, B, C, T
// ---------------------------------------------------------------------------------------------

// A: a parameter other than 0 becomes the speed.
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

// T: a tempo above 32 sets the tick length from the next tick on.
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

// S on the first tick, by the high nibble.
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

// S on the other ticks: note cut and note delay count down.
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
// Handler tables, by Command
// ---------------------------------------------------------------------------------------------

const EffectFn tick0_effects[kCommandCount] = {
    nullptr,             // kCmdNone
    set_speed,           // kCmdSetSpeed
    position_jump,       // kCmdPositionJump
    pattern_break,       // kCmdPatternBreak
    volume_slide_tick0,  // kCmdVolumeSlide
    porta_down_tick0,    // kCmdPortaDown
    porta_up_tick0,      // kCmdPortaUp
    nullptr,             // kCmdTonePorta
    nullptr,             // kCmdVibrato
    tremor,              // kCmdTremor
    arpeggio,            // kCmdArpeggio
    nullptr,             // kCmdVibratoVolumeSlide
    nullptr,             // kCmdPortaVolumeSlide
    nullptr,             // kCmdChannelVolume
    nullptr,             // kCmdChannelVolumeSlide
    nullptr,             // kCmdSampleOffset (the note start reads it)
    nullptr,             // kCmdPanningSlide
    retrigger,           // kCmdRetrigger
    nullptr,             // kCmdTremolo
    special_tick0,       // kCmdSpecial
    set_tempo,           // kCmdSetTempo
    nullptr,             // kCmdFineVibrato
    nullptr,             // kCmdGlobalVolume
    nullptr,             // kCmdGlobalVolumeSlide
    set_panning,         // kCmdSetPanning
    nullptr,             // kCmdPanbrello
    nullptr,             // kCmdMidiMacro
};

const EffectFn other_tick_effects[kCommandCount] = {
    nullptr,               // kCmdNone
    nullptr,               // kCmdSetSpeed
    nullptr,               // kCmdPositionJump
    nullptr,               // kCmdPatternBreak
    volume_slide_other,    // kCmdVolumeSlide
    porta_down,            // kCmdPortaDown
    porta_up,              // kCmdPortaUp
    tone_porta,            // kCmdTonePorta
    vibrato,               // kCmdVibrato
    tremor,                // kCmdTremor
    arpeggio,              // kCmdArpeggio
    vibrato_volume_slide,  // kCmdVibratoVolumeSlide
    porta_volume_slide,    // kCmdPortaVolumeSlide
    nullptr,               // kCmdChannelVolume
    nullptr,               // kCmdChannelVolumeSlide
    nullptr,               // kCmdSampleOffset
    nullptr,               // kCmdPanningSlide
    retrigger,             // kCmdRetrigger
    tremolo,               // kCmdTremolo
    special_other,         // kCmdSpecial
    nullptr,               // kCmdSetTempo
    fine_vibrato,          // kCmdFineVibrato
    set_global_volume,     // kCmdGlobalVolume
    nullptr,               // kCmdGlobalVolumeSlide
    nullptr,               // kCmdSetPanning
    nullptr,               // kCmdPanbrello
    nullptr,               // kCmdMidiMacro
};

}  // namespace music
