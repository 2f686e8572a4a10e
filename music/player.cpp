// player.cpp -- the pattern player: one tick at a time it reads rows, starts notes, runs the
// effect handlers and moves on to the next row and order entry. Drives the mixer voices only.
#include <cstring>

#include "music/music_internal.h"
#include "music/scramble.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

PlayerState player;
PlayerChannel channels[kChannels];

const uint16_t period_table[12] = {27392, 25856, 24384, 23040, 21696, 20480,
                                   19328, 18240, 17216, 16256, 15360, 14512};

// ---------------------------------------------------------------------------------------------
// Row reader
// ---------------------------------------------------------------------------------------------

// The next unscrambled pattern byte; 0 (end of row) once the pattern's data is used up.
static uint8_t next_byte() {
  PlayerState& p = player;
  if (p.read_offset < 0 || p.read_offset >= p.pattern_length) return 0;
  uint32_t at = static_cast<uint32_t>(p.read_offset++);
  return p.pattern_data[at] ^ pattern_key(at);
}

// Whether the reader has a pattern to read.
static bool pattern_readable() {
  const PlayerState& p = player;
  return p.pattern_data && p.pattern >= 0 && p.pattern < song.pattern_count;
}

// Places read_offset at the start of row `row` (or at the data's end when there are fewer rows).
static void seek_row(uint16_t row) {
  PlayerState& p = player;
  p.read_offset = 0;
  for (uint32_t r = 0; r < row && p.read_offset < p.pattern_length;) {
    uint8_t w = next_byte();
    if (w == 0) {
      r++;
      continue;
    }
    int operands = (w & 0x20 ? 2 : 0) + (w & 0x40 ? 1 : 0) + (w & 0x80 ? 2 : 0);
    p.read_offset += operands;
  }
  if (p.read_offset > p.pattern_length) p.read_offset = p.pattern_length;
}

// Reads one event into its channel's fields. Returns the channel, or -1 at the end of the row.
static int read_event() {
  if (!pattern_readable()) return -1;
  for (;;) {
    uint8_t w = next_byte();
    if (w == 0) return -1;
    int k = w & 31;
    uint8_t note = kNoNote, instrument = 0, volume = kNoVolume, command = 0, info = 0;
    if (w & 0x20) {
      note = next_byte();
      instrument = next_byte();
    }
    if (w & 0x40) volume = next_byte();
    if (w & 0x80) {
      command = next_byte();
      info = next_byte();
    }
    if (song.channel_settings[k] & 0x80) continue;
    PlayerChannel& c = channels[k];
    c.note = note;
    c.instrument = instrument;
    c.volume_column = volume;
    c.command = command;
    c.info = info;
    if (note != kNoNote) c.last_note = note;
    if (instrument != 0) c.current_instrument = instrument;
    return k;
  }
}

// ---------------------------------------------------------------------------------------------
// Voice control
// ---------------------------------------------------------------------------------------------

// Left and right voice volume from the channel volume, global volume, pan, surround.
void set_voice_volume(PlayerChannel& c) {
  MixerVoice& v = voices[c.number];
  // The products wrap in 32 bits as the voice volume fields do.
  uint32_t base = static_cast<uint32_t>(c.current_volume) * player.global_volume * 256u;
  v.left_volume = static_cast<int32_t>(base * (255u - c.pan));
  uint32_t right = base * c.pan;
  v.right_volume = static_cast<int32_t>(c.surround ? 0u - right : right);
}

// The voice step (16.16 at 44,100 Hz) and its reciprocal from the period.
void set_step(PlayerChannel& c) {
  const LoadedSong& g = song;
  MixerVoice& v = voices[c.number];
  if (g.amiga_limits) {
    if (c.base_period < g.period_min) c.base_period = g.period_min;
    if (c.base_period > g.period_max) c.base_period = g.period_max;
  }
  uint32_t p = c.period;
  if (p > g.period_max) {
    p = g.period_max;
    if (g.amiga_limits) c.period = static_cast<uint16_t>(p);
  }
  if (p == 0) {
    v.step = 0;
    v.step_reciprocal = 0xFFFFFFFFu;
    return;
  }
  if (p < g.period_min) {
    p = g.period_min;
    if (g.amiga_limits) c.period = static_cast<uint16_t>(p);
  }
  v.step = static_cast<uint32_t>(kPeriodConstant / p + 0.5);
  v.step_reciprocal = v.step ? 0xFFFFFFFFu / v.step : 0xFFFFFFFFu;
}

// The period of a semitone in an octave at rate c2spd, at most 32,767.
uint16_t octave_period(uint32_t octave, uint32_t semitone, uint16_t c2spd) {
  if (semitone > 11) return 32767;  // no such semitone: the lowest pitch
  uint32_t b = octave < 32 ? period_table[semitone] >> octave : 0;
  uint32_t q = 8363 * b;
  if (q / 65536 >= c2spd) return 32767;
  uint32_t period = q / c2spd;
  return static_cast<uint16_t>(period < 32767 ? period : 32767);
}

// The period of a note byte.
uint16_t note_period(uint8_t note, uint16_t c2spd) {
  return octave_period(note >> 4, note & 15, c2spd);
}

// All 32 channels as at a song start.
void clear_channels() {
  std::memset(channels, 0, sizeof channels);
  for (int k = 0; k < kChannels; k++) {
    PlayerChannel& c = channels[k];
    c.number = static_cast<uint8_t>(k);
    c.tremor_on = 1;
    c.note = kNoNote;
    c.volume_column = kNoVolume;
    c.last_note = kNoNote;
  }
}

// ---------------------------------------------------------------------------------------------
// Notes
// ---------------------------------------------------------------------------------------------

// Instrument, sample offset, note and volume column of channel k's event.
void start_note(int k) {
  PlayerChannel& c = channels[k];
  MixerVoice& v = voices[k];
  uint8_t i = c.instrument;
  if (i != 0) {
    c.sample_offset = 0;
    c.current_instrument = i;
    if (i <= 99) {
      const SampleSlot& slot = song.samples[i - 1];
      if (slot.kind == 1) {
        c.c2spd = slot.c2spd;
        c.base_volume = c.current_volume = static_cast<int8_t>(slot.volume);
        set_voice_volume(c);
        v.sample = &slot;
      } else if (slot.kind != 0) {
        c.current_instrument = 0;
      }
    }
  }
  if (c.current_instrument == 0) return;
  if (c.command == kCmdSampleOffset) {
    if (c.info != 0) c.last_offset = static_cast<uint16_t>(c.info * 256);
    c.sample_offset = c.last_offset;
  }

  if (c.note == kNoteOff) {
    c.period = 0;
    set_step(c);
    c.current_volume = 0;
    c.porta_target = 0xFFFF;
    v.left_volume = v.right_volume = 0;
    voice_stop(v);
  } else if (c.note != kNoNote) {
    // Tone portamento only retargets a sounding note; on a channel without one (base period 0)
    // the note starts as any other.
    bool porta =
        (c.command == kCmdTonePorta || c.command == kCmdPortaVolumeSlide) && c.base_period != 0;
    if (!porta) {
      v.position = c.sample_offset;
      v.fraction = 0;
      voice_setup(v);
      if (v.position >= v.end && c.sample_offset != 0 && v.looped && v.loop_length != 0)
        v.position = (v.position - v.end) % v.loop_length + v.loop_start;
    }
    if (i >= 1 && i <= 99 && song.samples[i - 1].kind == 0) voice_stop(v);
    c.last_note = c.note;
    uint16_t period = note_period(c.note, c.c2spd);
    if (porta) {
      c.porta_target = period;
    } else {
      c.period = period;
      set_step(c);
      c.wave_position = 0;
      c.base_period = period;
      c.porta_target = period;
    }
  }

  if (c.volume_column != kNoVolume) {
    c.base_volume = c.current_volume = static_cast<int8_t>(c.volume_column);
    set_voice_volume(c);
  }
}

// ---------------------------------------------------------------------------------------------
// Order list
// ---------------------------------------------------------------------------------------------

// Order entry at position i; positions past the list read as the end of the song.
static uint8_t order_entry(int i) { return i < kMaxOrders ? song.order_list[i] : kOrderEnd; }

// The next playable order entry (the jump target if set); returns its first row.
uint16_t advance_order() {
  PlayerState& p = player;
  int next;
  if (p.jump_order >= 0) {
    next = p.jump_order;
    p.jump_order = -1;
  } else {
    next = p.order_position + 1;
  }
  int markers = 0;
  uint8_t e;
  for (;;) {
    e = order_entry(next);
    if (e == kOrderSkip) {
      next++;
      if (++markers > song.order_count) return 0;
    } else if (e == kOrderEnd) {
      next = 0;
      if (song.order_list[0] == kOrderEnd) return 0;
    } else {
      break;
    }
  }
  p.order_position = static_cast<uint16_t>(next);
  p.pattern = e;
  p.pattern_data = e < kMaxPatterns ? song.patterns[e] : nullptr;
  p.pattern_length = e < kMaxPatterns ? song.pattern_length[e] : 0;
  p.read_offset = -1;
  // A break to row 64 or beyond would seek past the pattern's rows: start it at row 0 instead.
  p.row = p.break_row < 64 ? p.break_row : 0;
  p.loop_start_row = -1;
  p.loop_jump_row = -1;
  p.break_row = 0;
  p.random_seed = 0;
  return p.row;
}

// ---------------------------------------------------------------------------------------------
// Tick
// ---------------------------------------------------------------------------------------------

// The row's first-tick bookkeeping and tick-0 handlers of every channel in use.
static void tick0_pass() {
  for (int k = 0; k <= player.highest_channel; k++) {
    PlayerChannel& c = channels[k];
    if (c.info != 0) c.memory = c.info;
    if (c.command == kCmdNone || c.command == kCmdVolumeSlide) {
      c.retrig_count = 0;
      if (c.period != c.base_period) {
        c.period = c.base_period;
        set_step(c);
      }
    } else {
      if (c.command != kCmdTremor) {
        c.tremor_count = 0;
        c.tremor_on = 1;
      }
      if (c.command != kCmdVibrato && c.command != kCmdVibratoVolumeSlide &&
          c.command != kCmdTremolo && c.command != kCmdFineVibrato)
        c.wave_position |= 128;
    }
    if (c.command < kCommandCount && tick0_effects[c.command]) tick0_effects[c.command](c);
  }
}

// Reads the row's events and starts their notes.
static void read_row() {
  PlayerState& p = player;
  for (int k = 0; k < kChannels; k++) {
    PlayerChannel& c = channels[k];
    c.note = kNoNote;
    c.instrument = 0;
    c.volume_column = kNoVolume;
    c.command = kCmdNone;
    c.info = 0;
  }
  if (p.read_offset == -1 && pattern_readable()) seek_row(p.row);
  for (int k; (k = read_event()) >= 0;) {
    if ((song.channel_settings[k] & 0x7F) >= 16) continue;
    if (k > p.highest_channel) p.highest_channel = static_cast<int8_t>(k + 1 < 31 ? k + 1 : 31);
    PlayerChannel& c = channels[k];
    if (c.command == kCmdSpecial && (c.info & 0xF0) == 0xD0) continue;  // SDx: a delayed note
    start_note(k);
  }
}

// One tick: row reading and notes on tick 0, effects, then row and order advance.
void player_tick() {
  PlayerState& p = player;
  p.tick_count++;
  p.random_seed = static_cast<uint16_t>(p.random_seed * 52719u / 65536u + 5927u);

  if (p.tick != 0) {
    for (int k = 0; k <= p.highest_channel; k++) {
      PlayerChannel& c = channels[k];
      if (c.command < kCommandCount && other_tick_effects[c.command])
        other_tick_effects[c.command](c);
    }
  } else if (p.pattern_delay > 0) {
    p.row--;
    tick0_pass();
    p.pattern_delay--;
  } else {
    read_row();
    tick0_pass();
  }

  if (++p.tick < p.speed) return;
  p.row++;
  if (p.loop_jump_row >= 0) {
    p.row = static_cast<uint16_t>(p.loop_jump_row);
    p.loop_jump_row = -1;
  }
  if (p.row >= 64 || (p.loop_count == 0 && p.jump_request == 1)) {
    p.jump_request = 0;
    p.row = advance_order();
  }
  p.tick = 0;
}

}  // namespace music
