// sequencer.h -- the sequencer that walks a parts table it is given (the program's own is
// parts::parts_table), and the lookups by row name. Main thread only.
#pragma once
#include <cstdint>
#include <span>

#include "host/options.h"

namespace host {

// One row of the parts table.
struct PartEntry {
  const char* name;     // the part's folder name in parts/; "end" in end markers
  char key;             // command-line key that starts the sequence here; 0: none
  const char* title;    // the key's line in the option list; nullptr without a key
  uint8_t song;         // 0 or 1; 2 in end markers
  uint8_t start_order;  // order at which the song starts when this row starts it
  uint16_t width;       // display mode; 0 marks the end of a run
  uint16_t height;
  void (*entry)();  // the part; none in end markers
  bool hold_after;  // after the part: frames until the music's next section begins
  int8_t loop_to;   // with looping, the row that follows this one; -1: the next row
};

// A whole table: its rows in playing order, the last an end marker.
using PartsTable = std::span<const PartEntry>;

// Row whose entry is running (or last ran).
extern int32_t current_row;

// The first row of the table called name; -1 when there is none.
int32_t row_named(PartsTable table, const char* name);

// Walks the table from options.start_row, looping with options.loop; returns when the sequence
// ends or quit_flag is set.
void run_sequence(PartsTable table, const Options& options);

// What the sequencer asks of the music: start song s at order k, and the sync value.
struct SequencerMusic {
  void (*start_song)(uint8_t song, uint8_t start_order);
  int16_t (*sync_value)();
};
// The same walk with any music (tests).
void run_sequence(PartsTable table, const Options& options, const SequencerMusic& music);

}  // namespace host
