// lattice_scroller_test.cpp -- row 12: the grid shift and the text feed up to its last column,
// the cells' pixel sets, drawing a cell and giving it back to the picture, and the palette
// steps of the fades.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/lattice_scroller/lattice_scroller_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"

namespace {

using namespace parts::lattice_scroller;

// A text whose every cell names its place: row l, column t gives 1 + (7 l + t) % 250.
std::vector<uint8_t> numbered_text() {
  std::vector<uint8_t> text(kTextRows * kTextColumns);
  for (int l = 0; l < kTextRows; l++)
    for (int t = 0; t < kTextColumns; t++)
      text[static_cast<size_t>(l * kTextColumns + t)] = static_cast<uint8_t>(1 + (7 * l + t) % 250);
  return text;
}

uint8_t text_at(int l, int t) { return static_cast<uint8_t>(1 + (7 * l + t) % 250); }

// Each shift moves every cell one to the left and feeds the next column into every row's right
// end (all 34 rows, the last through the spare cell); from column 390 on, 390 is fed again.
TEST(LatticeScroller, ShiftFeedsTextColumnsAndRepeatsColumn390) {
  std::vector<uint8_t> text = numbered_text();
  LatticeState& s = state;
  s = {};
  for (int i = 0; i < kCells; i++) s.cell_grid[i] = static_cast<uint8_t>(i % 199 + 1);
  std::vector<uint8_t> before(s.cell_grid, s.cell_grid + kCells);
  s.text_column = 387;
  feed_column(text.data());
  for (int i = 0; i < kCells - 1; i++) {
    if (i % kGridColumns == 0 && i > 0) continue;  // column 0 of rows 1..33 took the text
    ASSERT_EQ(s.cell_grid[i], before[static_cast<size_t>(i + 1)]) << i;
  }
  EXPECT_EQ(s.text_column, 388);
  for (int step = 0; step < 6; step++) feed_column(text.data());
  EXPECT_EQ(s.text_column, kLastTextColumn);
  // After 7 feeds of columns 387, 388, 389, 390, 390, 390, 390 the right ends of every row
  // hold them (the newest is still in column 0 of the row below, or in the spare cell).
  const int fed[] = {387, 388, 389, 390, 390, 390};
  for (int l = 0; l < kTextRows; l++) {
    for (int k = 0; k < 6; k++)
      ASSERT_EQ(s.cell_grid[l * kGridColumns + kGridColumns - 6 + k], text_at(l, fed[k]))
          << l << "," << k;
    ASSERT_EQ(s.cell_grid[(l + 1) * kGridColumns], text_at(l, 390)) << l;
  }
}

// Cell pixel sets: 5,372 cells a phase, column 0 empty, every position on the visible page,
// and no pixel in two cells or two phases: the three phases interleave.
TEST(LatticeScroller, CellSetsInterleaveOnTheVisiblePage) {
  std::vector<int> owner(64000, -1);
  const data::Blob blobs[kPhases] = {DATA_BLOB(lattice_scroller_lattice_cells_0_bin),
                                     DATA_BLOB(lattice_scroller_lattice_cells_1_bin),
                                     DATA_BLOB(lattice_scroller_lattice_cells_2_bin)};
  int pixels[kPhases] = {};
  for (int p = 0; p < kPhases; p++) {
    const uint8_t* b = blobs[p].bytes;
    int pos = 0;
    for (int i = 0; i < kCells; i++) {
      ASSERT_LE(pos + 2, blobs[p].size);
      int n = b[pos] | b[pos + 1] << 8;
      pos += 2;
      if (i % kGridColumns == 0) {
        ASSERT_EQ(n, 0) << "cell " << i;
      }
      for (int k = 0; k < n; k++, pos += 2) {
        int at = b[pos] | b[pos + 1] << 8;
        ASSERT_LT(at, 64000);
        ASSERT_EQ(owner[static_cast<size_t>(at)], -1) << at;
        owner[static_cast<size_t>(at)] = p * kCells + i;
      }
      pixels[p] += n;
    }
    ASSERT_EQ(pos, blobs[p].size);
  }
  // The phases carry about as many pixels each, so none of the three frames stands out.
  for (int p = 0; p < kPhases; p++) {
    EXPECT_GT(pixels[p], 6000) << p;
    EXPECT_LT(pixels[p] * 10, pixels[0] * 11) << p;
  }
}

// A lit cell shows its value in the phase drawn; set to 0 it gives its pixels back.
TEST(LatticeScroller, DrawingACellAndGivingItBackToThePicture) {
  const uint8_t* background = DATA_BLOB(lattice_scroller_lattice_background_bin).bytes;
  uint8_t* screen = host::display.display_memory;
  std::memset(screen, 0xEE, 64000);
  LatticeState& s = state;
  s = {};
  const int cell = 17 * kGridColumns + 80;
  s.cell_grid[cell] = 240;
  for (int phase = 0; phase < kPhases; phase++) {
    draw_cells(phase);
    const uint8_t* b = cell_sets(phase);
    for (int i = 0; i < cell; i++) b += 2 + 2 * (b[0] | b[1] << 8);
    int n = b[0] | b[1] << 8;
    ASSERT_GT(n, 0) << phase;
    for (int k = 0; k < n; k++) ASSERT_EQ(screen[b[2 + 2 * k] | b[3 + 2 * k] << 8], 240);
    s.cell_grid[cell] = 0;
    draw_cells(phase);
    for (int k = 0; k < n; k++) {
      int at = b[2 + 2 * k] | b[3 + 2 * k] << 8;
      ASSERT_EQ(screen[at], background[at]);
    }
    s.cell_grid[cell] = 240;
  }
  EXPECT_EQ(screen[0], 0xEE);  // the sky above the drum is no cell's
}

// The palette shown is fade_now before its step; 64 steps down reach black from any 6-bit
// value, and the 65th changes nothing.
TEST(LatticeScroller, PaletteStepsShowTheValueBeforeTheStep) {
  LatticeState& s = state;
  s = {};
  for (int i = 0; i < 768; i++) s.fade_goal[i] = static_cast<uint8_t>(i % 64);
  palette_step(true);
  EXPECT_EQ(host::display.palette[5], 0u);
  EXPECT_EQ(s.fade_now[3 * 5 + 0], 1);  // goal 15
  EXPECT_EQ(s.fade_now[0], 0);          // goal 0 stays
  palette_step(true);
  EXPECT_EQ(host::display.palette[5], 4u << 16 | 4u << 8 | 4u);
  for (int k = 0; k < 62; k++) palette_step(true);
  EXPECT_EQ(std::memcmp(s.fade_now, s.fade_goal, 768), 0);
  std::memset(s.fade_goal, 0, 768);
  for (int k = 0; k < 63; k++) palette_step(false);
  EXPECT_EQ(host::display.palette[21], 4u << 16);  // entry 21 came down from (63, 0, 1)
  palette_step(false);                             // the 64th step
  for (int i = 0; i < 768; i++) ASSERT_EQ(s.fade_now[i], 0) << i;
  for (int i = 0; i < 256; i++) ASSERT_EQ(host::display.palette[i], 0u) << i;
  palette_step(false);
  for (int i = 0; i < 768; i++) ASSERT_EQ(s.fade_now[i], 0) << i;
}

}  // namespace

// ---- with the music: the cues

namespace {

struct Present {
  uint16_t order;
  uint8_t row;
  int16_t sync;
};
std::vector<Present> presents;

void log_present() {
  presents.push_back({music::audible_order(), music::audible_row(), music::music_sync_value()});
}

}  // namespace

// From order 88: nothing is shown before sync 1 (88/1); 126 fade-in frames; the picture stands
// until 89/16; the scroll ends 65 frames after its first frame at sync -11.
TEST(LatticeScrollerTiming, FollowsItsCuesInSongOne) {
  platform::headless::reset();
  host::reset_pacer();
  host::reset_display(320, 200, 0.8f);
  host::quit_flag = false;
  presents.clear();
  music::SongImage song = music::song_image(1);
  ASSERT_TRUE(music::start_song(song.bytes, song.size, 88));
  host::set_present_hook(log_present);
  parts::lattice_scroller_part();
  host::set_present_hook(nullptr);
  music::stop_music();
  ASSERT_GT(presents.size(), 300u);
  EXPECT_EQ(presents[0].order, 88);
  EXPECT_GE(presents[0].sync, 1);
  size_t scroll = kFadeInFrames;
  while (scroll < presents.size() && !(presents[scroll].order == 89 && presents[scroll].row > 15))
    scroll++;
  ASSERT_LT(scroll, presents.size());
  EXPECT_EQ(presents[scroll].row, 16);
  size_t cue = scroll;
  while (cue < presents.size() && presents[cue].sync != kFadeCue) cue++;
  ASSERT_LT(cue, presents.size());
  EXPECT_EQ(presents[cue].order, 91);
  EXPECT_EQ(presents.size() - cue, 1u + kFadeOutSteps);
  for (int i = 0; i < 256; i++) ASSERT_EQ(host::display.palette[i], 0u) << i;
}
