// sequencer.h -- the parts table and the sequencer that walks it. Main thread only.
#pragma once
#include <cstdint>

namespace host {

// One row of the parts table.
struct PartEntry {
  uint8_t song;         // 0 or 1; 2 in end markers
  uint8_t start_order;  // order at which the song starts when this row starts it
  uint16_t width;       // display mode; 0 marks the end of a run
  uint16_t height;
  void (*entry)();      // the part; none in end markers
  bool hold_after;      // after the part: frames until the music's next section begins
  int8_t loop_to;       // with looping, the row that follows this one; -1: the next row
};

constexpr int kPartRows = 22;
extern const PartEntry parts_table[kPartRows];

// Row whose entry is running (or last ran).
extern int32_t current_row;

// Walks the parts table from start_index; returns when the sequence ends or quit_flag is set.
void run_sequence();

// What the sequencer asks of the music: start song s at order k, and the sync value.
struct SequencerMusic {
  void (*start_song)(uint8_t song, uint8_t start_order);
  int16_t (*sync_value)();
};
// The same walk over any table, with any music (tests).
void run_sequence(const PartEntry* table, const SequencerMusic& music);

}  // namespace host
