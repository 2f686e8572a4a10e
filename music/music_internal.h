// music_internal.h -- the music engine's own records and stages: loaded song, player, mixer,
// audio output and play-position history. For music/ and its tests; the host sees music.h only.
//
// Ownership: the song start (main thread) writes everything here while the player is muted and
// before the audio thread runs; from then on the player, the voices and the mixer belong to the
// audio thread alone. The history and frames_mixed are written by the audio thread and read by
// the sync queries without a lock (a momentarily inconsistent record is tolerated).
#pragma once
#include <atomic>
#include <cstdint>

#include "music/offline.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kBufferFrames = 4096;  // frames per output buffer and per mixer call at most
constexpr int kChannels = 32;
constexpr int kMaxSamples = 100;
constexpr int kMaxPatterns = 100;
constexpr int kMaxOrders = 256;
constexpr uint32_t kTailSamples = 514;    // room after the last sample for the interpolation
constexpr uint32_t kImageLimit = 992188;  // samples may not reach past this image offset
constexpr int kHistorySize = 128;
// Order-list entries that name no pattern: a marker the player skips, and the end of the song.
constexpr uint8_t kOrderSkip = 0xFE, kOrderEnd = 0xFF;
// An event's note without a note to start, the note off, and its volume column left empty.
constexpr uint8_t kNoNote = 0xFF, kNoteOff = 0xFE, kNoVolume = 0xFF;
// The period constant K = 14,317,056 x 65,536 / mixing rate.
constexpr double kPeriodConstant = 14317056.0 * 65536.0 / kMixRate;

// ---------------------------------------------------------------------------------------------
// Loaded song (load_module.cpp)
// ---------------------------------------------------------------------------------------------

enum SampleFlags : uint8_t { kSampleLoop = 1, kSample16 = 4 };

struct SampleSlot {
  uint8_t* data = nullptr;   // first sample (block + 4), or none
  uint8_t* block = nullptr;  // 4 zero bytes, length samples, 514 tail samples
  uint8_t volume = 0;        // 0..63
  uint8_t flags = 0;         // SampleFlags
  uint8_t kind = 0;          // 1 = digital sample
  uint16_t c2spd = 0;
  uint32_t length = 0;
  uint32_t loop_begin = 0, loop_end = 0;
  uint32_t loop_end_extended = 0;
};

struct LoadedSong {
  uint8_t order_list[kMaxOrders];  // entries past order_count read as kOrderEnd
  uint16_t order_count;
  uint16_t sample_count;
  uint16_t pattern_count;
  uint8_t channel_settings[32];
  uint8_t* patterns[kMaxPatterns];        // packed rows, still scrambled, or none
  uint16_t pattern_length[kMaxPatterns];  // bytes in each copy: the reader stops there
  SampleSlot samples[kMaxSamples];
  bool old_vibrato, amiga_limits, fast_volume_slides;
  uint16_t period_min, period_max;
};
extern LoadedSong song;

// Loads a module image of size bytes and places the player at start_order. false for an image
// that is not a module or that is cut short (nothing stays allocated then).
bool load_song(const uint8_t* image, int32_t size, int start_order);
// Frees every sample block and pattern copy and clears the pointers.
void free_song();

// ---------------------------------------------------------------------------------------------
// Player (player.cpp, effects_*.cpp)
// ---------------------------------------------------------------------------------------------

struct PlayerState {
  uint8_t speed;
  uint8_t tick;
  uint16_t row;
  uint16_t order_position;
  int16_t pattern;
  const uint8_t* pattern_data;
  uint16_t pattern_length;  // bytes of pattern_data
  int32_t read_offset;      // -1: seek to row before the next read
  uint8_t break_row;
  uint8_t jump_request;
  int16_t jump_order;
  int16_t loop_start_row;
  uint8_t loop_count;
  int16_t loop_jump_row;
  int8_t pattern_delay;
  uint16_t random_seed;
  uint32_t tick_count;
  int8_t highest_channel;
  uint16_t global_volume;
  uint32_t samples_per_tick;
};

// The effect commands, numbered as the pattern data stores them: 1..26 for the tracker's letters
// A..Z, 0 for none. The player, both handler tables and the tests name them by these names.
enum Command : uint8_t {
  kCmdNone = 0,
  kCmdSetSpeed,            // A
  kCmdPositionJump,        // B
  kCmdPatternBreak,        // C
  kCmdVolumeSlide,         // D
  kCmdPortaDown,           // E
  kCmdPortaUp,             // F
  kCmdTonePorta,           // G
  kCmdVibrato,             // H
  kCmdTremor,              // I
  kCmdArpeggio,            // J
  kCmdVibratoVolumeSlide,  // K
  kCmdPortaVolumeSlide,    // L
  kCmdChannelVolume,       // M
  kCmdChannelVolumeSlide,  // N
  kCmdSampleOffset,        // O
  kCmdPanningSlide,        // P
  kCmdRetrigger,           // Q
  kCmdTremolo,             // R
  kCmdSpecial,             // S
  kCmdSetTempo,            // T
  kCmdFineVibrato,         // U
  kCmdGlobalVolume,        // V
  kCmdGlobalVolumeSlide,   // W
  kCmdSetPanning,          // X
  kCmdPanbrello,           // Y
  kCmdMidiMacro,           // Z
  kCommandCount
};

struct PlayerChannel {
  int8_t base_volume;
  int8_t current_volume;
  uint8_t pan;
  uint8_t tremor_on;
  uint8_t surround;
  uint8_t number;
  uint8_t glissando;
  uint8_t tremor_count;
  uint8_t retrig_count;
  uint8_t cut_count;
  uint8_t delay_count;
  uint8_t waveforms;  // vibrato in bits 1-3, tremolo in bits 5-7
  uint8_t note;       // event: kNoNote, kNoteOff or a note
  uint8_t instrument;
  uint8_t volume_column;
  uint8_t command;  // a Command
  uint8_t info;
  uint8_t current_instrument;
  uint8_t last_note;
  uint8_t memory;
  uint8_t vibrato_memory;
  uint8_t porta_memory;
  uint16_t wave_position;  // 0..126 even; +128 = restart pending
  uint16_t porta_target;
  uint16_t period;
  uint16_t base_period;
  uint16_t sample_offset;
  uint16_t last_offset;
  uint16_t c2spd;
};

extern PlayerState player;
extern PlayerChannel channels[kChannels];

extern const uint16_t period_table[12];

// One player tick: rows, notes, effects, row and order advance.
void player_tick();
// Moves to the next playable order entry; returns the row to start at.
uint16_t advance_order();
// Note processing of channel k's stored event.
void start_note(int k);
// Voice step from the channel's period.
void set_step(PlayerChannel& c);
// Voice volumes from current_volume, global_volume, pan and surround.
void set_voice_volume(PlayerChannel& c);
// Period of note byte n (octave high nibble, semitone low nibble) at rate c2spd.
uint16_t note_period(uint8_t note, uint16_t c2spd);
// The same for an octave and semitone given apart (octaves past 15 for arpeggio carries).
uint16_t octave_period(uint32_t octave, uint32_t semitone, uint16_t c2spd);
// Clears the 32 channels to their song-start state (channel k gets number k).
void clear_channels();

// Effect handlers, two tables indexed by Command (kCmdNone unused; none = nothing to do).
using EffectFn = void (*)(PlayerChannel&);
extern const EffectFn tick0_effects[kCommandCount];
extern const EffectFn other_tick_effects[kCommandCount];

// The memories: a parameter of 0 takes `memory` (written back into info).
uint8_t param_with_memory(PlayerChannel& c);
// Waveform value at wave position p of waveform w (0..7); the random waveform moves p on.
int32_t wave_value(uint8_t w, uint16_t* p);

// effects_pitch.cpp
void porta_down_tick0(PlayerChannel& c);
void porta_down(PlayerChannel& c);
void porta_up_tick0(PlayerChannel& c);
void porta_up(PlayerChannel& c);
void tone_porta(PlayerChannel& c);
void vibrato(PlayerChannel& c);
void fine_vibrato(PlayerChannel& c);
void arpeggio(PlayerChannel& c);
void vibrato_volume_slide(PlayerChannel& c);
void porta_volume_slide(PlayerChannel& c);
// effects_volume.cpp
void volume_slide_tick0(PlayerChannel& c);
void volume_slide_other(PlayerChannel& c);
void tremor(PlayerChannel& c);
void retrigger(PlayerChannel& c);
void tremolo(PlayerChannel& c);
void set_global_volume(PlayerChannel& c);
void set_panning(PlayerChannel& c);
// Shared steps of the combined commands K and L.
void volume_slide(PlayerChannel& c, bool tick0);

// ---------------------------------------------------------------------------------------------
// Mixer (mixer.cpp)
// ---------------------------------------------------------------------------------------------

enum class MixRoutine : uint8_t { none, bits8, bits8_loop, bits16, bits16_loop };

struct MixerVoice {
  const uint8_t* sample_data;
  uint8_t looped;
  int32_t left_volume, right_volume;
  uint32_t position;
  uint32_t end;
  uint32_t loop_start;
  uint32_t loop_length;
  uint32_t fraction;
  uint32_t step;
  uint32_t step_reciprocal;
  const SampleSlot* sample;
  MixRoutine mix_routine;
};

struct MixerState {
  int32_t left[kBufferFrames];
  int32_t right[kBufferFrames];
  uint32_t seed;
  int32_t previous_left, previous_right;
};

constexpr int64_t kGain = 32 * 9 * 16384;

extern MixerVoice voices[kChannels];
// Whether the mixer runs its AVX2 loops (set from the CPU at start-up; tests turn it off to
// check the plain loops give the same bits).
extern bool mix_with_avx2;
extern MixerState mixer;
// Catmull-Rom weights of the samples before, at, after and two after, x 16,384, per phase.
struct CubicTable {
  int16_t w[256][4];
};
extern const CubicTable cubic_table;

// Takes over the voice's sample: loop, end, data and routine.
void voice_setup(MixerVoice& v);
// Stops the voice: no routine, position and fraction 0.
void voice_stop(MixerVoice& v);
// n frames (1..4,096) of interleaved 16-bit stereo into out (silence while muted).
void mix(int16_t* out, uint32_t n);
// Clears the 32 voices and resets the dither generator.
void reset_mixer();

// ---------------------------------------------------------------------------------------------
// Audio output and history (output.cpp)
// ---------------------------------------------------------------------------------------------

struct PositionRecord {
  uint32_t frame;
  uint8_t row;
  uint8_t order;
  uint32_t ticks;
};

// Records are written by the audio thread and read by the sync queries with atomic loads,
// field by field: a reader may see a record half written, never undefined behaviour.
struct PositionHistory {
  PositionRecord entries[kHistorySize];
  std::atomic<uint16_t> count;
  std::atomic<uint16_t> oldest;
  std::atomic<uint32_t> clears;  // how often it was emptied
};

struct AudioOutput {
  bool device_open;
  int16_t buffers[2][kBufferFrames * 2];
  uint8_t buffer_index;
  std::atomic<bool> running;
  std::atomic<bool> muted;
  std::atomic<uint32_t> frames_mixed;
  uint32_t frames_left_in_tick;
  std::atomic<const char*> priority;  // what raise_thread_priority granted the audio thread
};

extern PositionHistory history;
extern AudioOutput output;

// Writes one record of the player's position at frames_mixed (audio thread).
void record_position();
// Empties the history.
void clear_history();
// Record j of the history in age order (0 = oldest), read field by field.
PositionRecord history_record(uint32_t oldest, uint32_t j);
// render_frames (offline.h) is the audio thread's fill loop; start_song_offline (offline.h)
// shares the device path's song start.

}  // namespace music
