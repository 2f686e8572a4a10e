// fuzz_capture_cmdline.cpp -- libFuzzer target: zentrovia-capture's command line. The bytes,
// split at NUL bytes, are the arguments; whatever they are, the parse ends, and what it
// accepts lies in the ranges the tool relies on.
#include <cstdint>
#include <string>
#include <vector>

#include "parts/parts.h"
#include "tools/capture/capture_cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> args = {"zentrovia-capture"};
  std::string current;
  for (size_t i = 0; i < size; i++) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  capture::Options o;
  capture::SongRender song;
  std::string error;
  capture::ParseResult r =
      capture::parse_command_line(static_cast<int>(argv.size()), argv.data(), &o, &song, &error);
  if (r == capture::ParseResult::error && error.empty()) __builtin_trap();
  if (r == capture::ParseResult::ok) {
    // Any row but the closing end marker.
    int last_row = static_cast<int>(parts::parts_table.size()) - 2;
    bool sound = o.start_row >= 0 && o.start_row <= last_row && o.width >= 1 && o.width <= 8192 &&
                 o.height >= 1 && o.height <= 8192 && o.frames >= -1 &&
                 o.frames <= static_cast<int64_t>(capture::kMaxFrame) && o.quit_at >= -1 &&
                 o.quit_at <= static_cast<int64_t>(capture::kMaxFrame) && song.song >= -1 &&
                 song.song <= 1 && song.seconds >= 0 && song.seconds <= 3600 &&
                 song.start_order >= 0 && song.start_order <= 255 && o.fps >= 1 && o.fps <= 70 &&
                 o.stop_row >= -1 && o.stop_row <= last_row && o.stop_seconds >= 0 &&
                 o.stop_seconds <= 3600;
    for (auto& range : o.png_frames) sound &= range.first >= 0 && range.first <= range.second;
    if (!sound) __builtin_trap();
  }
  return 0;
}
