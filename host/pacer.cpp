// pacer.cpp -- wait_frame: the common 70 Hz tick of every part, from the monotonic clock.
#include "host/host.h"
#include "platform/platform.h"

namespace host {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

// A tick comes at least kTickNs (host.h) after the previous one. Integer nanoseconds stay
// exact however long the demo loops.
// Sleep to this long before the tick, then spin on the clock: a wake-up from an absolute-time
// sleep comes a few tens of microseconds late at most on an idle machine.
constexpr uint64_t kSpinNs = 150'000;

struct Pacer {
  bool started;
  uint64_t start_ns;
  uint64_t last_tick;  // ns since start
};
static Pacer pacer;

void reset_pacer() { pacer = Pacer{}; }

void wait_frame() {
  Pacer& p = pacer;
  if (!p.started) {
    p.start_ns = platform::clock_ns();
    p.started = true;
  }
  uint64_t due = p.start_ns + p.last_tick + kTickNs;
  uint64_t now = platform::clock_ns();
  if (now + kSpinNs < due) {
    platform::sleep_until_ns(due - kSpinNs);
    now = platform::clock_ns();
  }
  while (now < due) now = platform::clock_ns();
  p.last_tick = now - p.start_ns;
}

}  // namespace host
