// landscape_scroller_test.cpp -- row 8: the built-in picture, palette and plot tables, the band's
// plotting and scrolling, the music cues at their boundaries, and the fade to black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/landscape_scroller/landscape_scroller_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"

namespace {

using namespace parts::landscape_scroller;

// Every offset lies on the screen (rows 26..199), none twice in a table, at most 17 a cell,
// and the three tables fill the blob exactly.
TEST(LandscapeScroller, PlotTablesStayOnTheScreen) {
  data::Blob blob = DATA_BLOB(landscape_scroller_vuori_plot_tables_bin);
  const uint16_t* t = reinterpret_cast<const uint16_t*>(blob.bytes);
  const uint16_t* end = reinterpret_cast<const uint16_t*>(blob.bytes + blob.size);
  int covered = 0;
  for (int p = 0; p < kPlotTables; p++) {
    std::set<int> seen;
    for (int i = 0; i < kCells; i++) {
      ASSERT_LT(t, end);
      int n = *t++;
      ASSERT_LE(n, 17) << p << " " << i;
      for (int k = 0; k < n; k++, t++) {
        ASSERT_GE(*t, kFirstPlotRow * 320) << p << " " << i;
        ASSERT_LT(*t, kScreenBytes) << p << " " << i;
        ASSERT_TRUE(seen.insert(*t).second) << p << " " << i;
      }
    }
    covered += static_cast<int>(seen.size());
  }
  EXPECT_EQ(t, end);
  EXPECT_GT(covered, 5000);  // the band covers a good part of the hills
}

// Picture indices 1..120 (no text value wraps past 255); the sky and its lighter twin as the
// palette's entries say; entries 160..255 repeat 32..127.
TEST(LandscapeScroller, PictureAndPaletteKeepTheirRanges) {
  const uint8_t* pic = DATA_BLOB(landscape_scroller_vuori_picture_bin).bytes;
  for (int i = 0; i < kScreenBytes; i++) {
    ASSERT_GE(pic[i], 1) << i;
    ASSERT_LE(pic[i], 120) << i;
  }
  const uint8_t* pal = DATA_BLOB(landscape_scroller_vuori_palette_bin).bytes;
  EXPECT_EQ(0, std::memcmp(pal + 160 * 3, pal + 32 * 3, 96 * 3));
  const uint8_t* text = DATA_BLOB(landscape_scroller_vuori_text_bin).bytes;
  for (int i = 0; i < kBandRows * kTextColumns; i++) ASSERT_LE(text[i], 7) << i;
}

// The greeting is read whole: a normal run fades out when about 420 columns of the band have
// come in, and the last word must have travelled well down the road by then, out of its far,
// small end (the last 90 cells). So the text ends by column 330.
TEST(LandscapeScroller, TheGreetingEndsInTimeToBeRead) {
  const uint8_t* text = DATA_BLOB(landscape_scroller_vuori_text_bin).bytes;
  int last = -1;
  for (int r = 0; r < kBandRows; r++)
    for (int c = 0; c < kTextColumns; c++)
      if (text[r * kTextColumns + c]) last = std::max(last, c);
  EXPECT_GT(last, 200);  // there is a greeting
  EXPECT_LE(last, 330);
}

TEST(LandscapeScroller, PlotWritesPictureIndexPlusCellAndScrollsInPhaseTwo) {
  LandscapeScrollerState& s = state;
  start_band();
  EXPECT_EQ(s.source_column, 133);
  EXPECT_EQ(s.vuori_buffer[103], 0);
  std::memset(host::display.display_memory, 0, kScreenBytes);
  s.vuori_buffer[0] = 200;  // a value that wraps: picture index + 200
  std::memset(s.vuori_buffer + 1, 0, kCells - 1);
  s.vuori_buffer[kCellsPerRow + 1] = 5;  // row 1's second cell
  const uint8_t* pic = DATA_BLOB(landscape_scroller_vuori_picture_bin).bytes;
  for (int p = 0; p < 2; p++) plot_frame(p);
  for (int p = 0; p < 2; p++) {
    const uint16_t* t = s.plot_tables[p];
    for (int k = 0; k < t[0]; k++)
      EXPECT_EQ(host::display.display_memory[t[1 + k]], static_cast<uint8_t>(pic[t[1 + k]] + 200));
  }
  EXPECT_EQ(s.vuori_buffer[0], 200);
  plot_frame(2);
  EXPECT_EQ(s.vuori_buffer[kCellsPerRow], 5);  // one cell to the left
  EXPECT_EQ(s.vuori_buffer[kCellsPerRow + 1], 0);
  EXPECT_EQ(s.source_column, 134);
  // A row's first cell passes into the previous row's last, which column 133 then overwrites.
  for (int r = 0; r < kBandRows; r++)
    EXPECT_EQ(s.vuori_buffer[r * kCellsPerRow + kCellsPerRow - 1],
              s.vuori_cells[r * kTextColumns + 133])
        << r;
  // The last column repeats once the text has run out.
  s.source_column = kTextColumns - 1;
  plot_frame(2);
  EXPECT_EQ(s.source_column, kTextColumns - 1);
}

TEST(LandscapeScroller, MusicCuesAtTheirBoundaries) {
  EXPECT_FALSE(text_cue(1));
  EXPECT_TRUE(text_cue(0));
  EXPECT_TRUE(text_cue(-32));
  EXPECT_FALSE(fade_cue(-10));
  EXPECT_TRUE(fade_cue(-11));
  EXPECT_FALSE(fade_cue(-12));
}

// From order 45 (a count-down pattern): the fade starts at row 53 and lasts 65 frames; the
// part leaves a black palette.
uint32_t last_lit_order_row;
void watch_palette() {
  uint32_t sum = 0;
  for (uint32_t c : host::display.palette) sum |= c;
  if (sum) last_lit_order_row = music::audible_order() * 100u + music::audible_row();
}

TEST(LandscapeScroller, FadesToBlackAfterRow53BeforeTheMarker) {
  platform::headless::reset();
  host::reset_pacer();
  host::reset_display(320, 200, 0.8f);
  host::quit_flag = false;
  music::SongImage song = music::song_image(1);
  ASSERT_TRUE(music::start_song(song.bytes, song.size, 45));
  last_lit_order_row = 0;
  host::set_present_hook(watch_palette);
  uint64_t before = platform::headless::last_picture().presents;
  parts::landscape_scroller_part();
  host::set_present_hook(nullptr);
  uint64_t presents = platform::headless::last_picture().presents - before;
  uint16_t order = music::audible_order();
  uint8_t row = music::audible_row();
  music::stop_music();
  for (uint32_t c : host::display.palette) EXPECT_EQ(c, 0u);
  EXPECT_LT(presents, 64u + 126u + 300u);  // no 2,800-frame run
  // 65 fade frames (16 rows) after 45/53: the marker after order 45 is passed.
  EXPECT_EQ(order, 47);
  EXPECT_LE(row, 6);
  EXPECT_GE(last_lit_order_row, 4700u);
}

}  // namespace
