// capture_progress.cpp -- the progress line: one line on stderr, redrawn in place with "\r" and
// cleared to its end, at most four times a second.
#include "tools/capture/capture_progress.h"

#include <time.h>

#include <cstdio>

#include "parts/parts.h"

namespace capture {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct Progress {
  bool on = false;
  int64_t total = -1;  // frames the run will take; -1: not known
  // CLOCK_MONOTONIC times; next_ns is the earliest moment progress_frame may draw again.
  uint64_t start_ns = 0, next_ns = 0;
  // Without a total, the rows still to come before the last: the rows in the order the run
  // shows them, up to and with the last one.
  int rows[32] = {};
  int row_count = 0;
  int row = -1;  // the row on screen
};
// One instance shared by every function here. progress_start leaves rows, row_count and row
// untouched, so progress_set_rows may come before or after it.
static Progress progress;

constexpr uint64_t kRedrawNs = 250000000ull;

// ---------------------------------------------------------------------------------------------
// The line
// ---------------------------------------------------------------------------------------------

static uint64_t wall_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void duration_text(char* out, size_t size, double seconds) {
  // Written as a negated test so that NaN becomes 0 as well.
  if (!(seconds > 0)) seconds = 0;
  if (seconds > 1e15) seconds = 1e15;  // a speed near 0: a long wait, and no overflow
  // Rounded once, before the split, so a carry reaches every field: 59.96 s becomes 600 tenths and
  // prints as 1:00.0, not 0:60.0.
  int64_t tenths = static_cast<int64_t>(seconds * 10 + 0.5);
  long long t = tenths % 10, s = tenths / 10 % 60, m = tenths / 600 % 60;
  long long h = tenths / 36000 % 24, d = tenths / 864000;
  if (tenths < 36000)
    std::snprintf(out, size, "%lld:%02lld.%lld", m, s, t);
  else if (d == 0)
    std::snprintf(out, size, "%lld:%02lld:%02lld.%lld", h, m, s, t);
  else
    std::snprintf(out, size, "%lldd %02lld:%02lld:%02lld.%lld", d, h, m, s, t);
}

static void show_progress(int64_t done, uint64_t now) {
  Progress& p = progress;
  double wall = static_cast<double>(now - p.start_ns) / 1e9;
  double virtual_s = static_cast<double>(done) / 70.0;
  double speed = wall > 0 ? virtual_s / wall : 0;
  char at[32], line[224];
  duration_text(at, sizeof at, virtual_s);
  // A total of 0 takes the other branch too, which keeps the percentage from dividing by zero.
  if (p.total > 0) {
    char of[32], left[32];
    duration_text(of, sizeof of, static_cast<double>(p.total) / 70.0);
    // Virtual seconds left divided by the average speed since the start: 3500 frames to go are 50
    // s, at 10x real time 5 s. With no speed yet it shows 0.
    duration_text(left, sizeof left,
                  speed > 0 ? static_cast<double>(p.total - done) / 70.0 / speed : 0);
    std::snprintf(line, sizeof line,
                  "frame %lld of %lld (%lld%%), %s of %s, %.1fx real time, %s left",
                  static_cast<long long>(done), static_cast<long long>(p.total),
                  static_cast<long long>(done * 100 / p.total), at, of, speed, left);
  } else {
    int n = std::snprintf(line, sizeof line, "frame %lld, %s, %.1fx real time",
                          static_cast<long long>(done), at, speed);
    // Stays -1 when the row on screen is not in the list, and the row part is then left out. With
    // rows 3, 5, 9 and row 3 on screen, 2 are to go.
    int to_go = -1;
    for (int i = 0; i < p.row_count; i++)
      if (p.rows[i] == p.row) to_go = p.row_count - 1 - i;
    if (to_go >= 0)
      std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ", row %d %s, %d %s to go",
                    p.row, parts::parts_table[static_cast<size_t>(p.row)].name, to_go,
                    to_go == 1 ? "row" : "rows");
  }
  std::fprintf(stderr, "\r%s\033[K", line);
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

void progress_start(bool on, int64_t total) {
  Progress& p = progress;
  p.on = on;
  p.total = total;
  p.start_ns = wall_ns();
  p.next_ns = p.start_ns + kRedrawNs;
}

void progress_set_total(int64_t total) { progress.total = total; }

void progress_set_rows(const int* rows, int count) {
  Progress& p = progress;
  p.row_count = 0;
  // Entries beyond the array's 32 are dropped.
  for (int i = 0; i < count && i < static_cast<int>(sizeof p.rows / sizeof p.rows[0]); i++)
    p.rows[p.row_count++] = rows[i];
}

void progress_frame(uint64_t k, int row) {
  Progress& p = progress;
  // Stored before the early returns, so progress_end names the current row even if this frame
  // draws nothing.
  p.row = row;
  // Three frames in four return here without reading the clock.
  if (!p.on || (k & 3) != 0) return;
  uint64_t now = wall_ns();
  if (now < p.next_ns) return;
  // Counted from now, not from the old deadline, so a slow frame is not followed by a burst of
  // redraws.
  p.next_ns = now + kRedrawNs;
  show_progress(static_cast<int64_t>(k), now);
}

void progress_end(int64_t done) {
  Progress& p = progress;
  if (!p.on) return;
  // Drawn regardless of next_ns. With a known total, done is capped so the line never passes 100%;
  // a total of -1 leaves it as it is.
  show_progress(p.total >= 0 && done > p.total ? p.total : done, wall_ns());
  std::fputc('\n', stderr);
}

}  // namespace capture
