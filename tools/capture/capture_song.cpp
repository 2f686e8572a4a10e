// capture_song.cpp -- placeholder until the music engine lands.
#include "tools/capture/capture_song.h"

#include <cstdio>

namespace capture {

int render_song(const SongRender&) {
  std::fprintf(stderr, "zentrovia-capture: song rendering is not built yet\n");
  return 2;
}

}  // namespace capture
