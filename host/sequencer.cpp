// sequencer.cpp -- run_sequence: walks the parts table, starts songs, resets the display,
// holds where a row asks for it until the next section of the music begins, and loops back.
#include <cstring>

#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"
#include "music/music.h"

namespace host {

int32_t current_row = 0;

constexpr uint8_t kNoSong = 2;

// The built-in songs through the music engine.
static void start_builtin_song(uint8_t song, uint8_t start_order) {
  music::SongImage image = music::song_image(song);
  music::start_song(image.bytes, image.size, start_order);
}

static const SequencerMusic kEngineMusic = {start_builtin_song, music::music_sync_value};

// After a row with hold_after: frames while the sync value is >= 0, then while it is negative.
static void hold_for_next_section(const SequencerMusic& music) {
  while (!quit_flag && music.sync_value() >= 0) {
    wait_frame();
    present_frame();
  }
  while (!quit_flag && music.sync_value() < 0) {
    wait_frame();
    present_frame();
  }
}

int32_t row_named(PartsTable table, const char* name) {
  for (size_t i = 0; i < table.size(); i++)
    if (std::strcmp(table[i].name, name) == 0) return static_cast<int32_t>(i);
  return -1;
}

void run_sequence(PartsTable table, const Options& options) {
  run_sequence(table, options, kEngineMusic);
}

void run_sequence(PartsTable table, const Options& options, const SequencerMusic& music) {
  uint8_t current_song = kNoSong;
  for (;;) {
    int i = options.start_row;
    bool ran = false;
    while (table[i].width != 0) {
      ran = true;
      const PartEntry& row = table[i];
      if (row.song != current_song) {
        music.start_song(row.song, row.start_order);
        current_song = row.song;
      }
      reset_display(row.width, row.height, 0.8f);
      current_row = i;
      row.entry();
      if (quit_flag) return;
      if (row.hold_after) hold_for_next_section(music);
      if (quit_flag) return;  // a quit in the hold ends the sequence, not just the hold
      if (options.loop && row.loop_to >= 0) {
        current_song = kNoSong;
        i = row.loop_to - 1;
      }
      i++;
    }
    // A pass that ran no part (a start on an end marker) would repeat as an empty spin.
    if (quit_flag || !options.loop || !ran) return;
  }
}

}  // namespace host
