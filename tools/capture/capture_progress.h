// capture_progress.h -- zentrovia-capture's progress line on a terminal: frames done (of how
// many), virtual time, speed against real time, time left; rewritten a few times a second on
// stderr, and only when stderr is a terminal.
#pragma once
#include <cstddef>
#include <cstdint>

namespace capture {

// Starts the clock; total: frames the run will take, -1 when not known. Shown only when on.
void progress_start(bool on, int64_t total);
// The total once it becomes known during the run.
void progress_set_total(int64_t total);
// While no total is known: the rows the run shows in order, the last one the run's last; the
// line then says the row on screen and how many rows are to go.
void progress_set_rows(const int* rows, int count);
// Frame k, with row on screen, is being captured: the line is redrawn when its time has come.
void progress_frame(uint64_t k, int row);
// The last state (done, at most the total), and the line ended, so that what follows starts
// on a line of its own.
void progress_end(int64_t done);

// A span of seconds as the line shows it, to a tenth: m:ss.s under an hour, h:mm:ss.s under a
// day, then whole days before it ("710d 03:31:15.6"); negative spans are 0.
void duration_text(char* out, size_t size, double seconds);

}  // namespace capture
