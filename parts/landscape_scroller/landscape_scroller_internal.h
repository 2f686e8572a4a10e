// landscape_scroller_internal.h -- the landscape scroller: the text band, its plot
// tables and the palette steps, for the part and its tests.
#pragma once
#include <cstdint>

namespace parts::landscape_scroller {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kScreenBytes = 320 * 200;
constexpr int kBandRows = 31, kTextColumns = 640;  // vuori_text: 31 rows x 640 columns, 0..7
constexpr int kCellsPerRow = 237;
constexpr int kCells = kBandRows * kCellsPerRow;  // 7,347 cells of the scroll buffer
constexpr int kPlotTables = 3;
constexpr int kFirstPlotRow = 26;   // the tables address display rows 26..199
constexpr int kTextCellBase = 128;  // text values 1..7 become cells 129..135

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct LandscapeScrollerState {
  uint8_t vuori_cells[kBandRows * kTextColumns];  // the text, non-zero values + 128
  uint8_t vuori_buffer[kCells];                   // the visible stretch of the band
  const uint16_t* plot_tables[kPlotTables];       // start of each phase's table
  uint16_t source_column;                         // next column of vuori_cells to enter
  int32_t phase;                                  // 0, 1, 2
  uint8_t current_palette[768], target_palette[768];
};
extern LandscapeScrollerState state;

// ---------------------------------------------------------------------------------------------
// Music cues
// ---------------------------------------------------------------------------------------------

// The text starts once the first 32 rows after the section marker are over (sync 0 or less).
constexpr bool text_cue(int32_t sync) { return sync <= 0; }
// The fade to black: row 53 of the last pattern before a section marker.
constexpr bool fade_cue(int32_t sync) { return sync == -11; }

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// vuori_cells from the text, the three table starts, the buffer cleared and filled with the
// text's first 133 columns in cells 104..236; source column 133, phase 0.
void start_band();
// Where the table after the one at table starts: 7,347 counts, each followed by its offsets.
const uint16_t* plot_table_end(const uint16_t* table);
// One frame of the band in phase p; in phase 2 the band then scrolls by one cell.
void plot_frame(int p);

}  // namespace parts::landscape_scroller
