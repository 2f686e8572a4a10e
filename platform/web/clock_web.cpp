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
// Constants and state
// ---------------------------------------------------------------------------------------------

// Long sleeps on the demo thread wake this often to take the events.
constexpr uint64_t kSleepSliceNs = 10'000'000;
// A rest between two polls of the music.
constexpr double kRestMs = 0.5;
// A worker's timed wait wakes late, on a busy machine by up to 15 ms, and the pacer does not
// make up a late tick: a sleep stops waiting this much before its end and spins on the clock
// to it. The lead follows the wake-ups: up at once to the latest one's lateness plus a margin,
// down to the largest of a window of 64 waits, within these bounds. While the lead is so long
// that sleeps only spin, every 512th sleep tries three quarters of it.
constexpr uint64_t kLeadMinNs = 300'000, kLeadMaxNs = 15'000'000, kLeadMarginNs = 200'000;
constexpr uint32_t kLeadWindow = 64, kSpinsBeforeTry = 512;

struct SleepLead {
  uint64_t lead_ns = kLeadMinNs;
  uint64_t window_late_ns = 0;  // the latest wake-up in the current window
  uint32_t window_count = 0;
  uint32_t spins = 0;  // sleeps in a row that only spun
};
static SleepLead sleep_lead;  // demo thread

uint64_t raw_clock_ns() { return static_cast<uint64_t>(emscripten_get_now() * 1e6); }

// A word nobody wakes: waiting on it is a sleep with a time-out.
static uint32_t sleep_word = 0;
void block_ms(double ms) { emscripten_futex_wait(&sleep_word, 0, ms); }

// One timed wait of ns; learns how late it woke.
static void timed_wait(uint64_t ns) {
  SleepLead& l = sleep_lead;
  uint64_t start = raw_clock_ns();
  block_ms(static_cast<double>(ns) / 1e6);
  uint64_t waited = raw_clock_ns() - start;
  uint64_t late = waited > ns ? waited - ns : 0;
  if (late > l.window_late_ns) l.window_late_ns = late;
  if (late + kLeadMarginNs > l.lead_ns) l.lead_ns = late + kLeadMarginNs;
  if (++l.window_count == kLeadWindow) {
    l.lead_ns = l.window_late_ns + kLeadMarginNs;
    l.window_late_ns = 0;
    l.window_count = 0;
  }
  if (l.lead_ns < kLeadMinNs) l.lead_ns = kLeadMinNs;
  if (l.lead_ns > kLeadMaxNs) l.lead_ns = kLeadMaxNs;
}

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
  using namespace web;
  if (shared.virtual_clock) return platform_virtual::sleep_until_ns(end);
  hold_for_first_sound();
  for (;;) {
    uint64_t now = raw_clock_ns();
    if (now >= end) return;
    uint64_t left = end - now;
    SleepLead& l = sleep_lead;
    if (left <= l.lead_ns) {
      if (++l.spins == kSpinsBeforeTry) {
        l.spins = 0;
        l.lead_ns = l.lead_ns / 4 * 3 > kLeadMinNs ? l.lead_ns / 4 * 3 : kLeadMinNs;
      }
      while (raw_clock_ns() < end) {
      }
      return;
    }
    l.spins = 0;
    uint64_t slice = left - l.lead_ns;
    timed_wait(slice > kSleepSliceNs ? kSleepSliceNs : slice);
    service_events_if_due(raw_clock_ns());
  }
}

void sleep_ns(uint64_t ns) {
  if (web::shared.virtual_clock) return platform_virtual::sleep_ns(ns);
  sleep_until_ns(web::raw_clock_ns() + ns);
}

// A wait on the music needs no precision: a plain timed wait.
void rest() {
  using namespace web;
  if (shared.virtual_clock) return platform_virtual::rest();
  hold_for_first_sound();
  block_ms(kRestMs);
  service_events_if_due(raw_clock_ns());
}

}  // namespace platform
