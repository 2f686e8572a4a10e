// headless.h -- what the headless backend offers beyond platform.h: the virtual clock's frame
// hook, the last presented picture and the played audio, for the capture tool and the tests.
// No window, no device, no wall clock: two runs of the same command are bit-identical.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace platform::headless {

// Every main-thread clock read advances the virtual clock by this much.
constexpr uint64_t read_quantum_ns = 1000;
// Video frame k of a capture is the picture shown at virtual time k x 10^9 / 70 ns.
constexpr uint64_t frame_time_ns(uint64_t k) { return k * 1000000000ull / 70; }

// Called on the main thread each time the virtual clock reaches the time of video frame k
// (frame 0 at time 0 is reported at the first advance). Runs before the clock read returns.
using FrameHook = void (*)(uint64_t k);
void set_frame_hook(FrameHook hook);

// Called with every stretch of audio as the virtual device plays it, in order and without gaps
// from virtual time 0 on (silence while no device is open or nothing is queued), so that sample
// frame 630 k lines up with video frame k.
using AudioSink = void (*)(const int16_t* frames, uint32_t frame_count);
void set_audio_sink(AudioSink sink);
// Whether audio_open succeeds (tests of a song start without a device). Reset turns it on.
void set_audio_available(bool available);

// The last picture given to present() (all black before the first).
struct Picture {
  const uint32_t* image;  // 640 x 400 entries 0x00RRGGBB
  int mode_width, mode_height;
  float blend;
  uint64_t presents;  // how many present() calls so far
};
Picture last_picture();
// Whether present() keeps the picture (the default, and after reset): with nothing to read it
// (a capture with no output), present() only counts, and present_frame converts nothing.
void set_keep_picture(bool keep);

// Virtual time now, without advancing it.
uint64_t now_ns();
// Events to hand out through poll_event (tests): the next poll returns this one.
void push_event(platform::Event e);
// Whether init() succeeds (tests of the no-display path).
void set_display_available(bool available);
// Resets the virtual clock and every recorded state to program start (tests).
void reset();

}  // namespace platform::headless
