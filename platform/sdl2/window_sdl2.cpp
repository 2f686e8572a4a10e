// window_sdl2.cpp -- placeholder SDL2 window backend: reports no display until the real one lands.
#include <time.h>

#include "platform/platform.h"

namespace platform {

bool init() { return false; }
void shutdown() {}
bool window_create(bool) { return false; }
void window_destroy() {}
void show_cursor(bool) {}
Event poll_event() { return Event::none; }
void drawable_size(int* w, int* h) { *w = 1280, *h = 720; }
bool message_box(const char*, const char*) { return false; }
void set_wait_event_handler(void (*)(Event)) {}
int32_t presenter_create() { return -1; }
void presenter_destroy() {}
void presenter_resize(int, int) {}
void present(const uint32_t*, int, int, float) {}
uint64_t clock_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}
void sleep_ns(uint64_t ns) {
  timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
  nanosleep(&ts, nullptr);
}

}  // namespace platform
