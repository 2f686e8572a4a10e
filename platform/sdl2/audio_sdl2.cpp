// audio_sdl2.cpp -- placeholder SDL2 audio device: no device until the music engine lands.
#include "platform/platform.h"

namespace platform {

bool audio_open(AudioDoneFn) { return false; }
void audio_queue(const int16_t*, uint32_t) {}
uint32_t audio_frames_played() { return 0; }
void audio_close() {}
const char* raise_thread_priority() { return "normal"; }

}  // namespace platform
