// clock_web.cpp -- time in the browser: performance.now() (microseconds or better in a
// cross-origin isolated page), sleeping as a blocking wait with a time-out (workers may block;
// the page's own thread never runs this), and the capture tool's virtual clock when the page
// asks for it.
#include <emscripten.h>
#include <emscripten/threading.h>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace platform::web {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

// Long sleeps on the demo thread wake this often to take the events.
constexpr uint64_t kSleepSliceNs = 10'000'000;
// A rest between two polls of the music.
constexpr uint64_t kRestNs = 500'000;

uint64_t raw_clock_ns() { return static_cast<uint64_t>(emscripten_get_now() * 1e6); }

// A word nobody wakes: waiting on it is a sleep with a time-out.
static uint32_t sleep_word = 0;
void block_ms(double ms) { emscripten_futex_wait(&sleep_word, 0, ms); }

}  // namespace platform::web

namespace platform {

uint64_t clock_ns() {
  if (web::shared.virtual_clock) return platform_virtual::clock_ns();
  web::hold_for_first_sound();
  uint64_t now = web::raw_clock_ns();
  web::service_events_if_due(now);
  return now;
}

void sleep_until_ns(uint64_t end) {
  if (web::shared.virtual_clock) return platform_virtual::sleep_until_ns(end);
  web::hold_for_first_sound();
  for (;;) {
    uint64_t now = web::raw_clock_ns();
    if (now >= end) return;
    uint64_t slice = end - now > web::kSleepSliceNs ? web::kSleepSliceNs : end - now;
    web::block_ms(static_cast<double>(slice) / 1e6);
    web::service_events_if_due(web::raw_clock_ns());
  }
}

void sleep_ns(uint64_t ns) {
  if (web::shared.virtual_clock) return platform_virtual::sleep_ns(ns);
  sleep_until_ns(web::raw_clock_ns() + ns);
}

void rest() {
  if (web::shared.virtual_clock) return platform_virtual::rest();
  sleep_ns(web::kRestNs);
}

}  // namespace platform
