// capture_rows.h -- which parts-table rows a capture run shows, in which order, and on which
// frames: what the command line is checked against (a stop row the run never shows, a run with
// no end) and what the progress line counts.
#pragma once
#include <cstdint>
#include <cstdio>

namespace capture {

// The end scroller's row, the parts table's "end_scroller": it runs until Escape, so a run
// that reaches it needs an end of its own.
extern const int kEndScrollerRow;
// The Hidden Part's row, "hidden": it too runs until Escape, with --loop or without.
extern const int kHiddenRow;
// Rows of the parts table the walks below look at, at most.
constexpr int kMaxRows = 32;

// The rows a run from start shows, in the order of their first showing, as the sequencer walks
// the parts table (with loop, row loop_to after a row that has one, and the start again after
// an end marker); the walk stops at the end scroller. Returns how many (0 from an end marker).
int rows_shown(int start, bool loop, int rows[], int capacity);

// Whether the run shows row.
bool row_shown(int start, bool loop, int row);

// The frame on which row is first shown in a run from start; -1 when that frame is not known.
// Known for the normal start (row 0), whose every row lands on a fixed frame.
int64_t first_frame_of_row(int start, int row);

// The rows --start-row and --stop-after-row take, one line each under a header: number, name,
// the player's key, and the first frame and time of the row in a run from row 0 ("-" where
// there is none).
void print_rows(std::FILE* out);

}  // namespace capture
