// capture_signals.h -- zentrovia-capture's ways out: what must be undone when the run ends,
// whether by return, exit or one of the usual signals.
#pragma once

namespace capture {

// Runs cleanup at exit, and on SIGINT, SIGTERM and SIGHUP before the signal takes its default
// course. cleanup must be async-signal-safe (unlink, rmdir, close) and safe to run twice.
// Up to four cleanups, run in the order they were given.
void clean_up_on_exit(void (*cleanup)());

// Between these, SIGINT, SIGTERM and SIGHUP wait: one that comes meanwhile takes its course at
// the release. Around the steps that must all be done or none (the outputs' renames).
void hold_signals();
void release_signals();

// A pipe whose reader has gone is an error of the writes, told and handled, not a signal.
void ignore_broken_pipes();

}  // namespace capture
