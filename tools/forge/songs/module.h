// module.h -- a song as the forge builds it (instruments, 64-row patterns, order list) and the
// writer that turns it into a Tolvek module image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/forge/forge.h"

namespace forge::songs {

// ---- constants
constexpr int kRows = 64;          // rows of every pattern
constexpr int kChannels = 8;       // channels in use
constexpr uint8_t kNoNote = 0xFF;  // event without a note
constexpr uint8_t kNoteOff = 0xFE;
constexpr uint8_t kNoVolume = 0xFF;
constexpr uint8_t kOrderMarker = 0xFE;
constexpr uint8_t kOrderEnd = 0xFF;

// ---- types
// One cell of a pattern: note (octave << 4 | semitone), instrument 1..99, volume 0..64,
// command 1..26 (A..Z) with its parameter.
struct Event {
  uint8_t note = kNoNote;
  uint8_t instrument = 0;
  uint8_t volume = kNoVolume;
  uint8_t command = 0;
  uint8_t info = 0;
};

struct Pattern {
  std::string name;
  Event cells[kRows][kChannels];
};

// One synthesised instrument: 8-bit signed sample data and the header values.
struct Instrument {
  std::string name;             // up to 27 characters
  std::vector<int8_t> samples;  // empty for an unused slot
  uint32_t loop_begin = 0;
  uint32_t loop_end = 0;  // loop_end > loop_begin: looped
  uint32_t c2spd = 8363;
  uint8_t volume = 64;
};

struct Song {
  std::string title;
  uint8_t speed = 6;
  uint8_t tempo = 125;
  std::vector<uint8_t> orders;
  std::vector<Instrument> instruments;  // slot i is instrument number i + 1
  std::vector<Pattern> patterns;
};

// ---- operations
// The module image of a song: header, order list, parapointers, instrument headers, patterns
// (packed and scrambled), sample data (unsigned 8-bit), every block on a 16-byte boundary.
Bytes write_module(const Song& song);

}  // namespace forge::songs
