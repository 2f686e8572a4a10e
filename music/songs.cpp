// songs.cpp -- the two built-in song images, as the forge wrote them into data/.
#include "data/blobs.h"
#include "music/music.h"

namespace music {

// Built-in song 0 or 1 as the forge wrote it.
SongImage song_image(int song) {
  data::Blob b = song == 0 ? DATA_BLOB(song0_tvk) : DATA_BLOB(song1_tvk);
  return {b.bytes, static_cast<int32_t>(b.size)};
}

}  // namespace music
