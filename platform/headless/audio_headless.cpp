// audio_headless.cpp -- the virtual sound device. Placeholder until the music engine lands:
// opening fails (the demo runs silently), and the sink still receives silence in step with
// the virtual clock so that captures keep their audio aligned with the video.
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform.h"

namespace platform::headless {

struct AudioData {
  AudioSink sink = nullptr;
  uint64_t frames_emitted = 0;  // frames given to the sink since virtual time 0
};
static AudioData audio_data;

void set_audio_sink(AudioSink sink) { audio_data.sink = sink; }
void reset_audio() { audio_data = AudioData{}; }

void audio_advance(uint64_t now_ns) {
  AudioData& a = audio_data;
  uint64_t due = now_ns * 44100 / 1000000000ull;
  static const int16_t silence[2 * 1024] = {};
  while (a.frames_emitted < due) {
    uint32_t n = static_cast<uint32_t>(due - a.frames_emitted > 1024 ? 1024 : due - a.frames_emitted);
    if (a.sink) a.sink(silence, n);
    a.frames_emitted += n;
  }
}

}  // namespace platform::headless

namespace platform {

bool audio_open(AudioDoneFn) { return false; }
void audio_queue(const int16_t*, uint32_t) {}
uint32_t audio_frames_played() { return 0; }
void audio_close() {}
const char* raise_thread_priority() { return "normal"; }

}  // namespace platform
