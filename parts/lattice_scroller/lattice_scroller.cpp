// lattice_scroller.cpp -- a lattice of 34 x 158 small cells lies over a picture, and
// a text scrolls through it from right to left, one cell every three frames; the three frames
// between use three interleaved pixel sets, so the text glides a third of a cell each frame.
#include <cstring>

#include "data/blobs.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/lattice_scroller/lattice_scroller_internal.h"
#include "parts/parts.h"

namespace parts::lattice_scroller {

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

LatticeState state;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

const uint8_t* cell_sets(int phase) {
  switch (phase) {
    case 0: return DATA_BLOB(lattice_scroller_lattice_cells_0_bin).bytes;
    case 1: return DATA_BLOB(lattice_scroller_lattice_cells_1_bin).bytes;
    default: return DATA_BLOB(lattice_scroller_lattice_cells_2_bin).bytes;
  }
}

void draw_cells(int phase) {
  const uint8_t* sets = cell_sets(phase);
  const uint8_t* background = DATA_BLOB(lattice_scroller_lattice_background_bin).bytes;
  const uint8_t* grid = state.cell_grid;
  uint8_t* screen = host::display.display_memory;
  for (int i = 0; i < kCells; i++) {
    int n = sets[0] | sets[1] << 8;
    sets += 2;
    uint8_t v = grid[i];
    if (v != 0) {
      for (int k = 0; k < n; k++, sets += 2) screen[sets[0] | sets[1] << 8] = v;
    } else {
      for (int k = 0; k < n; k++, sets += 2) {
        int at = sets[0] | sets[1] << 8;
        screen[at] = background[at];
      }
    }
  }
}

void palette_step(bool up) {
  LatticeState& s = state;
  for (int e = 0; e < 256; e++) {
    uint8_t* c = s.fade_now + 3 * e;
    const uint8_t* g = s.fade_goal + 3 * e;
    host::display.palette[e] = static_cast<uint32_t>(c[0] * 4 << 16 | c[1] * 4 << 8 | c[2] * 4);
    for (int k = 0; k < 3; k++) {
      if (up && c[k] < g[k]) c[k]++;
      if (!up && c[k] > g[k]) c[k]--;
    }
  }
}

void feed_column(const uint8_t* text) {
  LatticeState& s = state;
  std::memmove(s.cell_grid, s.cell_grid + 1, kCells);
  // Column 0 of the row below has no pixels; the next shift moves the value to this row's end.
  for (int l = 0; l < kTextRows; l++)
    s.cell_grid[kGridColumns * (l + 1)] = text[l * kTextColumns + s.text_column];
  if (s.text_column < kLastTextColumn) s.text_column++;
}

}  // namespace parts::lattice_scroller

namespace parts {

// The part: waits for its cue, fades the picture in, waits for the next order, scrolls until the
// music's fade cue and fades to black over 65 frames.
void lattice_scroller_part() {
  using namespace lattice_scroller;
  LatticeState& s = state;
  host::DisplayState& d = host::display;
  s = {};
  if (!fx::wait_until([] { return music::music_sync_value() >= 1; })) return;
  uint16_t start_order = music::audible_order();

  std::memcpy(s.fade_goal, DATA_BLOB(lattice_scroller_lattice_palette_bin).bytes,
              sizeof s.fade_goal);
  std::memset(d.palette, 0, sizeof d.palette);
  std::memcpy(d.display_memory, DATA_BLOB(lattice_scroller_lattice_background_bin).bytes, 64000);

  // Fade-in; the grid is empty, so the cells only put the background back.
  for (int f = 0; f < kFadeInFrames; f++) {
    host::wait_frame();
    if (f & 1) palette_step(true);
    draw_cells(f % kPhases);
    host::present_frame();
  }

  // The picture stands until the next order is past its row 15.
  if (!fx::present_freely_until([start_order] {
        return music::audible_order() != start_order && music::audible_row() > 15;
      }))
    return;
  std::memset(s.fade_goal, 0, sizeof s.fade_goal);

  int phase = 0, fade_steps = 0;
  bool fading = false;
  for (;;) {
    host::wait_frame();
    bool last = false;
    if (music::music_sync_value() == kFadeCue) fading = true;
    if (fading) {
      palette_step(false);
      if (fade_steps == kFadeOutSteps)
        last = true;
      else
        fade_steps++;
    }
    draw_cells(phase);
    if (phase == kPhases - 1) {
      feed_column(DATA_BLOB(lattice_scroller_lattice_text_bin).bytes);
      phase = 0;
    } else {
      phase++;
    }
    host::present_frame();
    if (host::quit_flag || last) return;
  }
}

}  // namespace parts
