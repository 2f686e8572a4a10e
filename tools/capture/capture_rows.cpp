// capture_rows.cpp -- the capture's view of the sequence: the walk over the parts table and the
// first frames of a run from row 0.
#include "tools/capture/capture_rows.h"

#include <cstring>

#include "host/sequencer.h"
#include "parts/parts.h"

namespace capture {

const int kEndScrollerRow = host::row_named(parts::parts_table, "end_scroller");
const int kHiddenRow = host::row_named(parts::parts_table, "hidden");

// The first frame of each row in a run from row 0, by the row's name (with or without --loop:
// the loop goes back before the end scroller). The parts end on music cues, so these come only
// from a run; the headless run is bit-identical, so they never move unless a part or the music
// changes its timing, and the capture tests check them against a run.
struct FirstFrame {
  const char* row;
  int64_t frame;
};
constexpr FirstFrame kFirstFrames[] = {
    {"intro", 0},
    {"vector_a", 6308},
    {"flash_anim", 6999},
    {"logo", 7208},
    {"polyhedra", 7337},
    {"dot_tunnel", 10635},
    {"mirror_planes", 11712},
    {"switch_off", 15810},
    {"landscape_scroller", 16382},
    {"lens_rotozoom", 17437},
    {"plasma", 20774},
    {"bouncing_dots", 24120},
    {"lattice_scroller", 26722},
    {"terrain", 27773},
    {"bulge", 28761},
    {"vector_city", 29545},
    {"picture_show", 33733},
    {"credit_screens", 34321},
    {"end_scroller", 41924},
};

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
  host::PartsTable table = parts::parts_table;
  if (start != 0 || row < 0 || row >= static_cast<int>(table.size())) return -1;
  for (const FirstFrame& f : kFirstFrames)
    if (std::strcmp(f.row, table[row].name) == 0) return f.frame;
  return -1;
}

void print_rows(std::FILE* out) {
  host::PartsTable table = parts::parts_table;
  std::fprintf(out, "row  name                key  first frame  time  (in a run from row 0)\n");
  // The last end marker closes the table; every other row can be started at.
  for (int row = 0; row + 1 < static_cast<int>(table.size()); row++) {
    const host::PartEntry& e = table[row];
    char key[2] = {e.key ? e.key : '-', '\0'};
    int64_t frame = first_frame_of_row(0, row);
    if (frame < 0) {
      const char* why = e.entry ? "only in a run from here" : "an end marker: ends at once";
      std::fprintf(out, "%3d  %-18s  %-3s  %11s  -        %s\n", row, e.name, key, "-", why);
      continue;
    }
    int64_t centiseconds = frame * 100 / 70;
    std::fprintf(out, "%3d  %-18s  %-3s  %11lld  %lld:%02lld.%02lld\n", row, e.name, key,
                 static_cast<long long>(frame), static_cast<long long>(centiseconds / 6000),
                 static_cast<long long>(centiseconds / 100 % 60),
                 static_cast<long long>(centiseconds % 100));
  }
}

}  // namespace capture
