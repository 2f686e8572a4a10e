// clock_headless.cpp -- the virtual clock: advances only when the main thread reads it or
// sleeps, by fixed amounts, so every run of the same command sees the same times.
#include <atomic>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform.h"

namespace platform::headless {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct ClockData {
  std::atomic<uint64_t> now{0};
  uint64_t next_frame = 0;  // index of the next video frame to report
  FrameHook frame_hook = nullptr;
  std::thread::id main_thread = std::this_thread::get_id();
  bool advancing = false;  // guards against hooks that read the clock themselves
};
static ClockData clock_data;

// Moves the virtual clock to t and reports what happened on the way: the device plays, and
// every video frame time reached is handed to the frame hook.
static void advance_to(uint64_t t) {
  ClockData& c = clock_data;
  if (c.advancing) return;
  c.advancing = true;
  // Other threads only look at the clock: a release store is enough (a sequentially consistent
  // one is a locked exchange on every read of the main thread).
  for (uint64_t ft; (ft = frame_time_ns(c.next_frame)) <= t; c.next_frame++) {
    if (ft > c.now.load(std::memory_order_relaxed)) c.now.store(ft, std::memory_order_release);
    audio_advance(ft);
    if (c.frame_hook) c.frame_hook(c.next_frame);
  }
  c.now.store(t, std::memory_order_release);
  audio_advance(t);
  c.advancing = false;
}

void adopt_main_thread() { clock_data.main_thread = std::this_thread::get_id(); }

void set_frame_hook(FrameHook hook) { clock_data.frame_hook = hook; }
uint64_t now_ns() { return clock_data.now.load(); }

void reset_clock() {
  ClockData& c = clock_data;
  c.now.store(0);
  c.next_frame = 0;
  c.main_thread = std::this_thread::get_id();
}

}  // namespace platform::headless

namespace platform {

// Main-thread reads advance the clock by one quantum; other threads only look.
uint64_t clock_ns() {
  headless::ClockData& c = headless::clock_data;
  if (std::this_thread::get_id() != c.main_thread || c.advancing) return c.now.load();
  uint64_t t = c.now.load() + headless::read_quantum_ns;
  headless::advance_to(t);
  return t;
}

void sleep_ns(uint64_t ns) {
  headless::ClockData& c = headless::clock_data;
  if (std::this_thread::get_id() != c.main_thread || c.advancing) return;
  headless::advance_to(c.now.load() + ns);
}

void sleep_until_ns(uint64_t t) {
  headless::ClockData& c = headless::clock_data;
  if (std::this_thread::get_id() != c.main_thread || c.advancing || t <= c.now.load()) return;
  headless::advance_to(t);
}

void rest() { (void)clock_ns(); }

}  // namespace platform
