// sequencer.cpp -- run_sequence: walks the parts table, starts songs, resets the display,
// holds after row 7 until the next section of the music begins.
#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"
#include "music/music.h"

namespace host {

int32_t current_row = 0;

constexpr uint8_t kNoSong = 2;
constexpr int kHoldRow = 7;
constexpr int kLoopRow = 17;

static bool end_marker(int i) { return parts_table[i].width == 0; }

static void start_row_song(const PartEntry& row) {
  music::SongImage image = music::song_image(row.song);
  music::start_song(image.bytes, image.size, row.start_order);
}

// After row 7: frames while the sync value is >= 0, then while it is negative.
static void hold_for_next_section() {
  while (!quit_flag && music::music_sync_value() >= 0) {
    wait_frame();
    present_frame();
  }
  while (!quit_flag && music::music_sync_value() < 0) {
    wait_frame();
    present_frame();
  }
}

void run_sequence() {
  uint8_t current_song = kNoSong;
  for (;;) {
    int i = start_index;
    while (!end_marker(i)) {
      const PartEntry& row = parts_table[i];
      if (row.song != current_song) {
        start_row_song(row);
        current_song = row.song;
      }
      reset_display(row.width, row.height, 0.8f);
      current_row = i;
      row.entry();
      if (quit_flag) return;
      if (i == kHoldRow) hold_for_next_section();
      if (loop_flag && i == kLoopRow) {
        current_song = kNoSong;
        i = -1;
      }
      i++;
    }
    if (quit_flag || !loop_flag) return;
  }
}

}  // namespace host
