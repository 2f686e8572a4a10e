// music_stub.cpp -- stand-in for the music engine until it lands: no sound, every sync query
// answers as with an empty play-position history.
#include "data/data.h"
#include "music/music.h"

namespace music {

DATA_DECLARE(song0_tvk);
DATA_DECLARE(song1_tvk);

SongImage song_image(int song) {
  data::Blob b = song == 0 ? DATA_BLOB(song0_tvk) : DATA_BLOB(song1_tvk);
  return {b.bytes, b.size};
}

bool start_song(const uint8_t*, int32_t, int) { return false; }
void stop_music() {}
int16_t music_sync_value() { return -32; }
uint8_t audible_row() { return 0; }
uint16_t audible_order() { return 0; }
uint32_t audible_tick_count() { return 0; }
uint16_t position_mark() { return 0; }

}  // namespace music
