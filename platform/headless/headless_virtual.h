// headless_virtual.h -- the headless backend compiled a second time under the name
// platform_virtual (cmake/web.cmake, cmake/windows.cmake): a backend that runs on the virtual
// clock hands time and the device to it. Only the functions those backends use are declared;
// their types are those of platform.h.
#pragma once
#include <cstdint>

namespace platform_virtual {
bool init();
uint64_t clock_ns();
void sleep_ns(uint64_t ns);
void sleep_until_ns(uint64_t t);
void rest();
bool audio_open(void (*on_done)());
void audio_queue(const int16_t* frames, uint32_t frame_count);
uint32_t audio_frames_played();
void audio_close();
namespace headless {
void set_frame_hook(void (*hook)(uint64_t k));
}  // namespace headless
}  // namespace platform_virtual
