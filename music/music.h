// music.h -- all the host and the parts see of the music engine: songs, start and stop, and the
// sync queries that tell what is audible now.
#pragma once
#include <cstdint>

namespace music {

// ---------------------------------------------------------------------------------------------
// Built-in songs
// ---------------------------------------------------------------------------------------------

struct SongImage {
  const uint8_t* bytes;
  int32_t size;
};
// The module image of built-in song 0 or 1.
SongImage song_image(int song);

// ---------------------------------------------------------------------------------------------
// Start and stop (main thread)
// ---------------------------------------------------------------------------------------------

// Stops any song, opens the device, starts the audio thread and loads the image at
// start_order. false on any failure (the demo then runs without sound).
bool start_song(const uint8_t* image, int32_t size, int start_order);
// Stops output and releases the song. Safe to call when nothing runs, and twice.
void stop_music();

// ---------------------------------------------------------------------------------------------
// Sync queries (main thread, cheap, never block)
// ---------------------------------------------------------------------------------------------

// Distance from the section markers of the order list: 0..31 over the first 32 rows after a
// marker, -32..-1 over the last 32 rows before one, -32 elsewhere and with no history.
int16_t music_sync_value();
uint8_t audible_row();
uint16_t audible_order();
uint32_t audible_tick_count();
uint16_t position_mark();

}  // namespace music
