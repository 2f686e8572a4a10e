// capture_signals.cpp -- the cleanups, kept in a fixed table so that the signal handler needs
// nothing but the table and what the cleanups call.
#include "tools/capture/capture_signals.h"

#include <errno.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>

namespace capture {

constexpr int kMaxCleanups = 4;
#ifdef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGBREAK};  // Ctrl+C, Ctrl+Break
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

struct Cleanups {
  void (*run[kMaxCleanups])() = {};
  volatile sig_atomic_t count = 0;
  bool installed = false;
  // While held, a signal is only noted (on whichever thread it lands) and raised on release.
  std::atomic<bool> holding{false};
  std::atomic<int> held{0};
};
static Cleanups cleanups;

static void run_cleanups() {
  for (int i = 0; i < cleanups.count; i++) cleanups.run[i]();
}

// The signal stays blocked while its handler runs: the raise takes effect as it returns, so
// the interrupted code may still see errno, which is kept as it was.
static void clean_up_and_die(int sig) {
  int error = errno;
  if (cleanups.holding.load()) {
    cleanups.held.store(sig);
    // Released meanwhile, perhaps before the note was seen: the signal takes its course here
    // (the cleanups may then run twice, which they allow).
    if (cleanups.holding.load()) {
      errno = error;
      return;
    }
  }
  run_cleanups();
  signal(sig, SIG_DFL);
  raise(sig);
  errno = error;
}

void clean_up_on_exit(void (*cleanup)()) {
  Cleanups& c = cleanups;
  if (c.count == kMaxCleanups) std::abort();  // a fixed table: more is a programming error
  c.run[c.count] = cleanup;
  c.count = c.count + 1;
  if (c.installed) return;
  c.installed = true;
  std::atexit(run_cleanups);
  for (int sig : kSignals) signal(sig, clean_up_and_die);
}

void hold_signals() { cleanups.holding.store(true); }

void release_signals() {
  cleanups.holding.store(false);
  if (int sig = cleanups.held.exchange(0)) raise(sig);
}

#ifdef _WIN32
void ignore_broken_pipes() {}  // a write to a closed pipe fails there without a signal
#else
void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }
#endif

}  // namespace capture
