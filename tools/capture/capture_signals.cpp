// capture_signals.cpp -- the cleanups, kept in a fixed table so that the signal handler needs
// nothing but the table and what the cleanups call.
#include "tools/capture/capture_signals.h"

#include <signal.h>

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
};
static Cleanups cleanups;

static void run_cleanups() {
  for (int i = 0; i < cleanups.count; i++) cleanups.run[i]();
}

static void clean_up_and_die(int sig) {
  run_cleanups();
  signal(sig, SIG_DFL);
  raise(sig);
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

#ifdef _WIN32
void ignore_broken_pipes() {}  // a write to a closed pipe fails there without a signal
#else
void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }
#endif

}  // namespace capture
