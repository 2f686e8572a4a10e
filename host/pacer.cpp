// pacer.cpp -- wait_frame: the common 70 Hz tick of every part, from the monotonic clock.
#include "host/host.h"
#include "platform/platform.h"

namespace host {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr float kTickMs = 14.285714f;  // the float closest to 1000/70
// Sleep until this close to the tick, then spin: nanosleep overshoots by tens of microseconds.
constexpr float kSpinMs = 1.5f;

struct Pacer {
  bool started;
  uint64_t start_ns;
  float last_tick;  // ms since start
};
static Pacer pacer;

static float now_ms() {
  return static_cast<float>(static_cast<double>(platform::clock_ns() - pacer.start_ns) / 1e9 * 1000.0);
}

void reset_pacer() { pacer = Pacer{}; }

void wait_frame() {
  Pacer& p = pacer;
  if (!p.started) {
    p.start_ns = platform::clock_ns();
    p.started = true;
  }
  float t = now_ms();
  while (t - p.last_tick < kTickMs) {
    float left = kTickMs - (t - p.last_tick);
    if (left > kSpinMs) platform::sleep_ns(static_cast<uint64_t>((left - kSpinMs) * 1e6f));
    t = now_ms();
  }
  p.last_tick = t;
}

}  // namespace host
