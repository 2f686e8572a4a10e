// capture_rows.cpp -- the capture's view of the sequence: the walk over the parts table and the
// first frames of a run from row 0.
#include "tools/capture/capture_rows.h"

#include "host/sequencer.h"
#include "parts/parts.h"

namespace capture {

// The first frame of each row in a run from row 0 (with or without --loop: the loop comes back
// after row 17). The headless run is bit-identical, so these never move unless a part or the
// music changes its timing; the capture tests check them against a run.
constexpr int64_t kFirstFrames[kEndScrollerRow + 1] = {
    0,     6308,  6999,  7208,  7337,  10635, 11712, 15810, 16382, 17437,
    20774, 24120, 26722, 27773, 28761, 29545, 33733, 34321, 41924};

int rows_shown(int start, bool loop, int rows[], int capacity) {
  host::PartsTable table = parts::parts_table;
  int count = static_cast<int>(table.size()) < kMaxRows ? static_cast<int>(table.size()) : kMaxRows;
  bool seen[kMaxRows] = {};
  int n = 0;
  int i = start;
  while (i >= 0 && i < count && !seen[i] && n < capacity) {
    if (table[i].width == 0) {  // an end marker: the end, or with loop the start again
      if (!loop || n == 0) break;
      i = start;
      continue;
    }
    seen[i] = true;
    rows[n++] = i;
    if (i == kEndScrollerRow) break;
    i = loop && table[i].loop_to >= 0 ? table[i].loop_to : i + 1;
  }
  return n;
}

bool row_shown(int start, bool loop, int row) {
  int rows[kMaxRows];
  int n = rows_shown(start, loop, rows, kMaxRows);
  for (int i = 0; i < n; i++)
    if (rows[i] == row) return true;
  return false;
}

int64_t first_frame_of_row(int start, int row) {
  if (start != 0 || row < 0 || row > kEndScrollerRow) return -1;
  return kFirstFrames[row];
}

}  // namespace capture
