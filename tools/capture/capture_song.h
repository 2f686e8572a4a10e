// capture_song.h -- zentrovia-capture --song / --module: a song rendered without the demo.
#pragma once

namespace capture {

struct SongRender {
  int song = -1;                      // built-in song 0 or 1; -1: none
  const char* module_path = nullptr;  // a module image read from disk instead
  double seconds = 10;
  int start_order = 0;
  const char* wav = nullptr;
};

// Renders the song into the WAV file. Exit code: 0, or 2 for a bad or unreadable module.
int render_song(const SongRender& r);

}  // namespace capture
