// headless_internal.h -- seams between the headless backend's own files.
#pragma once
#include <cstdint>

namespace platform::headless {

// Advances the virtual device to virtual time now_ns: plays the frames due, calls on_done for
// finished buffers and feeds the audio sink. Called by the clock on every advance, main thread.
void audio_advance(uint64_t now_ns);

// Makes the calling thread the one whose clock reads advance virtual time. The thread that ran
// the static initialisers holds that role until init() hands it to the thread calling it: the
// same one natively, another where main() itself runs on a worker (the browser build).
void adopt_main_thread();

// Back to program start: the virtual clock (clock_headless.cpp) and the device
// (audio_headless.cpp). Called by reset().
void reset_clock();
void reset_audio();

}  // namespace platform::headless
