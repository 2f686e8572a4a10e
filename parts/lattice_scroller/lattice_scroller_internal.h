// lattice_scroller_internal.h -- the lattice scroller's grid, cell drawing, palette steps and
// text feed, for the part, its tests and its benchmark.
#pragma once
#include <cstdint>

namespace parts::lattice_scroller {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kGridRows = 34, kGridColumns = 158, kCells = kGridRows * kGridColumns;  // 5,372
constexpr int kTextRows = 34, kTextColumns = 400;
constexpr int kLastTextColumn = 390;  // fed again and again once reached
constexpr int kPhases = 3;
constexpr int kFadeInFrames = 126, kFadeOutSteps = 64;
constexpr int16_t kFadeCue = -11;

// ---------------------------------------------------------------------------------------------
// Types and globals
// ---------------------------------------------------------------------------------------------

struct LatticeState {
  // The palette index each cell shows, 0 = the background; row-major, 158 cells a row. The
  // spare cell after the grid takes the text's last row, which the next shift moves into the
  // grid's last cell, so all 34 rows scroll.
  uint8_t cell_grid[kCells + 1];
  uint8_t fade_now[768];   // the palette being shown (6-bit)
  uint8_t fade_goal[768];  // where fade_now is heading
  int32_t text_column;     // next column of lattice_text to feed
};

extern LatticeState state;

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// The pixel sets of one phase (count, then positions, per cell), built in.
const uint8_t* cell_sets(int phase);
// Writes every cell's pixels of that phase: its value, or the background where it is 0.
void draw_cells(int phase);
// Writes each palette entry from fade_now, then moves fade_now one step towards fade_goal
// (up: only components below the goal rise; down: only those above fall).
void palette_step(bool up);
// Shifts the grid one cell to the left and feeds the next column of text (34 x 400, such as
// lattice_text) into the right end.
void feed_column(const uint8_t* text);

}  // namespace parts::lattice_scroller
