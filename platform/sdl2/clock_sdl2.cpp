// clock_sdl2.cpp -- the monotonic clock and sleeping; main-thread reads also keep the window
// serviced while the program waits on the clock without presenting.
#include <errno.h>
#include <time.h>

#include "platform/platform.h"
#include "platform/sdl2/sdl2_internal.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

// Long sleeps on the main thread wake this often to service the window.
constexpr uint64_t kSleepSliceNs = 10'000'000;
// A rest between two polls of the music: short beside a frame, long beside a poll.
constexpr uint64_t kRestNs = 500'000;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Monotonic nanoseconds from CLOCK_MONOTONIC, with no side effects.
uint64_t sdl2::raw_clock_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Monotonic nanoseconds; on the main thread also services the window when that is due.
uint64_t clock_ns() {
  uint64_t now = sdl2::raw_clock_ns();
  sdl2::service_window_if_due(now);
  return now;
}

// Sleeps until the absolute time end in slices, servicing the window between them (main
// thread only).
void sleep_until_ns(uint64_t end) {
  for (;;) {
    uint64_t now = sdl2::raw_clock_ns();
    if (now >= end) return;
    uint64_t until = end - now > kSleepSliceNs ? now + kSleepSliceNs : end;
    timespec ts{static_cast<time_t>(until / 1'000'000'000ull),
                static_cast<long>(until % 1'000'000'000ull)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    sdl2::service_window_if_due();
  }
}

void sleep_ns(uint64_t ns) { sleep_until_ns(sdl2::raw_clock_ns() + ns); }

void rest() { sleep_ns(kRestNs); }

}  // namespace platform
