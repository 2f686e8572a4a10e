// capture_video_windows.cpp -- the Windows build's --video: this build starts no ffmpeg, so a
// video is refused before the first frame, as where ffmpeg is missing; frames, timeline and
// audio are written as everywhere.
#include "tools/capture/capture_errors.h"
#include "tools/capture/capture_video.h"

namespace capture {

void video_start(const Options&) {
  usage_error(
      "--video needs ffmpeg, which this Windows build cannot start (record --wav and "
      "--timeline here, or make the video on Linux)");
}
bool video_running() { return false; }
bool video_frame(const uint32_t*, int, int, float, uint64_t) { return false; }
bool video_audio(const int16_t*, uint32_t) { return false; }
bool video_finish(bool failed) { return !failed; }
int64_t video_frames() { return 0; }
bool video_commit() { return true; }
void video_discard() {}

}  // namespace capture
