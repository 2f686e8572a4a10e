// gen_songs.cpp -- placeholder: writes two empty song images until the songs are composed.
#include "tools/forge/forge.h"

namespace forge {

void gen_songs() {
  write_file("song0.tvk", Bytes(16, 0));
  write_file("song1.tvk", Bytes(16, 0));
}

}  // namespace forge
