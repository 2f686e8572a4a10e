// music_stub.cpp -- stand-in for the music engine until it lands: no sound, every sync query
// answers as with an empty play-position history.
#include "data/data.h"
#include "music/music.h"
#include "platform/platform.h"

namespace music {

DATA_DECLARE(song0_tvk);
DATA_DECLARE(song1_tvk);

SongImage song_image(int song) {
  data::Blob b = song == 0 ? DATA_BLOB(song0_tvk) : DATA_BLOB(song1_tvk);
  return {b.bytes, b.size};
}

bool start_song(const uint8_t*, int32_t, int) { return false; }
void stop_music() {}
// Each query reads the clock as the real ones read the device position, so that a part
// spinning on the music still lets (virtual) time pass.
int16_t music_sync_value() { return platform::clock_ns() ? -32 : -32; }
uint8_t audible_row() { return static_cast<uint8_t>(platform::clock_ns() & 0); }
uint16_t audible_order() { return static_cast<uint16_t>(platform::clock_ns() & 0); }
uint32_t audible_tick_count() { return static_cast<uint32_t>(platform::clock_ns() & 0); }
uint16_t position_mark() { return static_cast<uint16_t>(platform::clock_ns() & 0); }

}  // namespace music
