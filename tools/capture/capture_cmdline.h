// capture_cmdline.h -- zentrovia-capture's command line, parsed without side effects: every
// number is checked for its range before it is narrowed, every malformed value is an error.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/capture/capture_song.h"

namespace capture {

// Frame numbers and counts (--frames, --quit-at, --png-frames) go up to 2^32 - 1: about 700
// days at 70 Hz.
constexpr uint64_t kMaxFrame = (1ull << 32) - 1;

struct Options {
  int start_row = 0;  // --start-row: by number or by the row's name
  bool loop = false;
  int64_t frames = -1;   // -1: until the sequence ends
  int64_t quit_at = -1;  // -1: never
  const char* timeline = nullptr;
  const char* png_dir = nullptr;
  std::vector<std::pair<int64_t, int64_t>> png_frames;  // empty: every frame
  int width = 640, height = 400;
  const char* wav = nullptr;
  const char* video = nullptr;
  int fps = 70;       // video frames per second, 1-70: each shows the 70 Hz frame of its time
  int stop_row = -1;  // with stop_seconds: end the run this long after this row starts
  int stop_seconds = 0;
};

enum class ParseResult { ok, help, version, list_rows, error };

// Parses argv[1..argc-1] into options and song. error: the message for ParseResult::error.
// The pointers it stores point into argv.
ParseResult parse_command_line(int argc, const char* const* argv, Options* options,
                               SongRender* song, std::string* error);

// A decimal number of digits only (no sign, no spaces), min..max. false: malformed or outside.
bool parse_number(const char* s, uint64_t min, uint64_t max, uint64_t* value);

}  // namespace capture
