// clock_win32.cpp -- the monotonic clock (QueryPerformanceCounter in nanoseconds) and sleeping
// on a high-resolution waitable timer, so the main thread sleeps between frames; where that
// timer is missing (before Windows 10 1803), on a plain one with the system's timer at 1 ms
// (timeBeginPeriod) and a short spin at the end. Main-thread reads also keep the window
// serviced while the program waits on the clock without presenting.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

// Long sleeps on the main thread wake this often to service the window.
constexpr uint64_t kSleepSliceNs = 10'000'000;
// A rest between two polls of the music: short beside a frame, long beside a poll.
constexpr uint64_t kRestNs = 500'000;
// With the plain timer (1 ms steps) a sleep ends this long before its time, and the rest is
// spun, so that a wake-up is not a step late.
constexpr uint64_t kCoarseMarginNs = 2'000'000;

struct ClockData {
  int64_t frequency = 0;  // counts per second
};
static ClockData clock_data;

// The calling thread's timer: high-resolution where the system has it.
struct ThreadTimer {
  HANDLE handle = nullptr;
  bool fine = false;
  bool made = false;
  ~ThreadTimer() {
    if (handle) CloseHandle(handle);
  }
};
static thread_local ThreadTimer thread_timer;

static ThreadTimer& timer() {
  ThreadTimer& t = thread_timer;
  if (t.made) return t;
  t.made = true;
  t.handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
  t.fine = t.handle != nullptr;
  if (!t.fine) {
    static bool period_set = false;  // once per process; Windows undoes it at exit
    if (!period_set) period_set = timeBeginPeriod(1) == TIMERR_NOERROR;
    t.handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

uint64_t win32::raw_clock_ns() {
  ClockData& c = clock_data;
  if (c.frequency == 0) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    c.frequency = f.QuadPart;
  }
  LARGE_INTEGER n;
  QueryPerformanceCounter(&n);
  uint64_t count = static_cast<uint64_t>(n.QuadPart), f = static_cast<uint64_t>(c.frequency);
  // Whole seconds and the remainder apart: no overflow for centuries of uptime.
  return count / f * 1'000'000'000ull + count % f * 1'000'000'000ull / f;
}

uint64_t clock_ns() {
  ZV_VIRTUAL(clock_ns());
  uint64_t now = win32::raw_clock_ns();
  win32::service_window_if_due(now);
  return now;
}

// Sleeps on the thread's timer for about ns (nothing when it cannot be had).
static void timer_sleep(uint64_t ns) {
  ThreadTimer& t = timer();
  if (!t.fine) ns = ns > kCoarseMarginNs ? ns - kCoarseMarginNs : 0;
  if (ns == 0) return;
  if (!t.handle) {
    Sleep(static_cast<DWORD>(ns / 1'000'000));
    return;
  }
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<int64_t>(ns / 100 > 0 ? ns / 100 : 1);  // relative, 100 ns units
  if (SetWaitableTimerEx(t.handle, &due, 0, nullptr, nullptr, nullptr, 0))
    WaitForSingleObject(t.handle, INFINITE);
}

// Sleeps until the absolute time end in slices, servicing the window between them (main
// thread only).
void sleep_until_ns(uint64_t end) {
  ZV_VIRTUAL(sleep_until_ns(end));
  for (;;) {
    uint64_t now = win32::raw_clock_ns();
    if (now >= end) return;
    uint64_t left = end - now;
    if (left > kSleepSliceNs) left = kSleepSliceNs;
    timer_sleep(left);
    if (!timer().fine) {
      uint64_t until = now + left;  // the last stretch of a coarse sleep, spun
      while (win32::raw_clock_ns() < until) YieldProcessor();
    }
    win32::service_window_if_due();
  }
}

void sleep_ns(uint64_t ns) {
  ZV_VIRTUAL(sleep_ns(ns));
  sleep_until_ns(win32::raw_clock_ns() + ns);
}

void rest() {
  ZV_VIRTUAL(rest());
  sleep_ns(kRestNs);
}

}  // namespace platform
