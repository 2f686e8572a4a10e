// bulge_test.cpp -- the bulge's row writers and its rule of redrawing a row only when what it
// shows changes, the band's curves, and where the flight and the bulge land in song 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "fx/fx.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/bulge/bulge_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"

namespace {

using parts::bulge::state;

// Source row 0 with distinct pixels 1..184 and the white edge 65.
void numbered_source() {
  for (int p = 0; p < 184; p++) state.source_rows[0][p] = static_cast<uint8_t>(p + 1);
  state.source_rows[0][184] = 65;
}

// The half-width the writer of index i draws (0: none).
int drawn_half_width(int i) {
  if (i == 0) return 0;
  if (i < 71) return 72;
  return i > 122 ? 122 : i;
}

}  // namespace

// Every writer draws 2i + 1 pixels centred on 160, sampling the source at pixel centres, zeros
// elsewhere, and touches no other row.
TEST(BulgeWriters, EachWriterDrawsItsWidth) {
  numbered_source();
  uint8_t* mem = host::display.display_memory;
  for (int i = 0; i < parts::bulge::kWriters; i++) {
    std::memset(mem, 0xAA, 3 * 320);
    parts::bulge::row_writers[i](320, 0);
    int hw = drawn_half_width(i);
    int32_t step = hw ? static_cast<int32_t>(185ll * 65536 / (2 * hw + 1)) : 0;
    for (int x = 0; x < 320; x++) {
      int n = x - 160 + hw;
      uint8_t want =
          hw && n >= 0 && n <= 2 * hw ? state.source_rows[0][(32768 + n * step) >> 16] : 0;
      ASSERT_EQ(mem[320 + x], want) << "writer " << i << " x " << x;
    }
    if (hw) {
      EXPECT_EQ(mem[320 + 160 - hw], 1) << i;   // the first source pixel
      EXPECT_EQ(mem[320 + 160 + hw], 65) << i;  // the white edge
    }
    for (int x = 0; x < 320; x++) ASSERT_EQ(mem[x], 0xAA) << i;
    for (int x = 0; x < 320; x++) ASSERT_EQ(mem[640 + x], 0xAA) << i;
  }
}

// Width to writer: min(width, 318) / 2; half-width 92 copies 1:1 at 68..252; -2 draws nothing.
TEST(BulgeWriters, WidthSelectsTheWriter) {
  numbered_source();
  uint8_t* mem = host::display.display_memory;
  struct Case {
    int32_t width;
    int half;  // drawn half-width, 0 blank, -1 untouched
  };
  const Case cases[] = {{184, 92},  {185, 92},   {142, 71}, {140, 72}, {244, 122},
                        {318, 122}, {5000, 122}, {0, 0},    {-2, -1}};
  for (const Case& c : cases) {
    std::memset(mem, 0xAA, 320);
    parts::bulge::write_scaled_row(0, 0, c.width);
    int left = 0, right = -1, untouched = 0;
    for (int x = 0; x < 320; x++) {
      untouched += mem[x] == 0xAA;
      if (mem[x] && mem[x] != 0xAA) {
        if (right < 0) left = x;
        right = x;
      }
    }
    if (c.half < 0) {
      EXPECT_EQ(untouched, 320) << c.width;
    } else if (c.half == 0) {
      EXPECT_EQ(right, -1) << c.width;
      EXPECT_EQ(untouched, 0) << c.width;
    } else {
      EXPECT_EQ(left, 160 - c.half) << c.width;
      EXPECT_EQ(right, 160 + c.half) << c.width;
    }
  }
  parts::bulge::write_scaled_row(0, 0, 184);
  for (int x = 68; x <= 252; x++) EXPECT_EQ(mem[x], state.source_rows[0][x - 68]) << x;
}

// A row is written only when its source row or width changes; rows outside the band are
// blanked every frame, and a row coming back into the band is drawn again even when it shows
// what it showed before it left.
TEST(BulgeWriters, RedrawsOnlyOnChange) {
  for (int h = 0; h < 400; h++) {
    for (int p = 0; p < 184; p++) state.source_rows[h][p] = static_cast<uint8_t>(1 + (h + p) % 200);
    state.source_rows[h][184] = 65;
  }
  for (int r = 0; r < 400; r++) state.row_source_cache[r] = state.row_width_cache[r] = -1;
  uint8_t* mem = host::display.display_memory;
  static uint8_t reference[400 * 320];
  parts::bulge::draw_band(0, 400);
  std::memcpy(reference, mem, sizeof reference);
  // The same band again: nothing is written.
  std::memset(mem, 0xAA, sizeof reference);
  parts::bulge::draw_band(0, 400);
  for (int i = 0; i < 400 * 320; i++) ASSERT_EQ(mem[i], 0xAA) << i;
  // Rows 0..99 leave the band: blanked, and blanked again next frame; the rest change source.
  parts::bulge::draw_band(100, 400);
  std::memset(mem, 0xAA, 100 * 320);
  parts::bulge::draw_band(100, 400);
  for (int i = 0; i < 100 * 320; i++) ASSERT_EQ(mem[i], 0) << i;
  // Back to the full band: every row is drawn as at first.
  std::memset(mem, 0xAA, sizeof reference);
  parts::bulge::draw_band(0, 400);
  EXPECT_EQ(std::memcmp(mem, reference, sizeof reference), 0);
}

// The band's fall: it starts at rows 39..398, its top stays within -132..82 and its bottom
// within 277..400, from frame 379 on it stands at 0..400, and the widths stay within 164..224.
TEST(BulgeBand, FallsBouncesAndSettles) {
  parts::bulge::build_band_curves();
  const int32_t* top = state.band_top_curve;
  const int32_t* bottom = state.band_bottom_curve;
  EXPECT_EQ(top[1] / 16, 39);
  EXPECT_EQ(bottom[1] / 16, 398);
  int32_t min_top = 1000, max_top = -1000, min_bottom = 1000, max_bottom = -1000;
  int32_t min_width = 1000, max_width = 0;
  for (int t = 1; t <= 511; t++) {
    int32_t a = top[t] / 16, b = bottom[t] / 16;
    min_top = std::min(min_top, a), max_top = std::max(max_top, a);
    min_bottom = std::min(min_bottom, b), max_bottom = std::max(max_bottom, b);
    if (t >= 379) {
      EXPECT_EQ(a, 0) << t;
      EXPECT_EQ(b, 400) << t;
    }
    for (int32_t r = a < 0 ? 0 : a; r < b && r < 400; r++) {
      int32_t h = 400 * (r - a) / (b - a), k = (400 + a - b) / 8;
      int32_t w = ((fx::sine_1024[32 * h / 25] * k + 32) / 64 + 184) & ~1;
      min_width = std::min(min_width, w), max_width = std::max(max_width, w);
    }
  }
  EXPECT_EQ(min_top, -132);
  EXPECT_EQ(max_top, 82);
  EXPECT_EQ(min_bottom, 277);
  EXPECT_EQ(max_bottom, 400);
  EXPECT_EQ(min_width, 164);
  EXPECT_EQ(max_width, 224);
}

// The picture: 185 pixels a row, none of them 0, the last one white; entry 64 shows black.
TEST(BulgePicture, SourceRowsAndPalette) {
  parts::bulge::load_picture();
  for (int h = 0; h < 400; h++) {
    for (int p = 0; p < 185; p++) ASSERT_NE(state.source_rows[h][p], 0) << h << " " << p;
    ASSERT_EQ(state.source_rows[h][184], 65) << h;
  }
  const uint8_t* pal = state.palette;
  EXPECT_EQ(pal[64 * 3] | pal[64 * 3 + 1] | pal[64 * 3 + 2], 0);
  EXPECT_EQ(pal[65 * 3] & pal[65 * 3 + 1] & pal[65 * 3 + 2], 63);
}

// Escape before the music's cue: the set-up and the 83 slide frames still run, the wait then
// returns at once, and the part leaves the picture in rows 0..399 with the display start at 0.
TEST(BulgePart, QuitAfterTheSlide) {
  platform::headless::reset();
  host::reset_pacer();
  assets::register_builtin_files();
  host::reset_display(320, 400, 0.8f);
  host::quit_flag = true;
  uint64_t before = platform::headless::last_picture().presents;
  parts::bulge_part();
  host::quit_flag = false;
  EXPECT_EQ(platform::headless::last_picture().presents - before, 83u);
  EXPECT_EQ(host::display.display_start, 0);
  EXPECT_EQ(host::display.display_memory[200 * 320 + 252], 65);
}

// ---- with song 1: where the flight and the bulge end

namespace {

struct Position {
  uint16_t order;
  uint8_t row;
};
Position last_present;
void log_position() { last_present = {music::audible_order(), music::audible_row()}; }

}  // namespace

// From order 93 (where the lattice leaves it) the flight ends on the sync exit at 96/57 and
// the bulge, its 700 frames across the song's wrap, near 1/59.
TEST(BulgeTiming, FlightThenBulgeLandInSongOne) {
  platform::headless::reset();
  host::reset_pacer();
  assets::register_builtin_files();
  host::quit_flag = false;
  music::SongImage song = music::song_image(1);
  ASSERT_TRUE(music::start_song(song.bytes, song.size, 93));
  host::set_present_hook(log_position);
  host::reset_display(320, 200, 0.8f);
  parts::terrain_part();
  Position flight = last_present;
  host::reset_display(320, 400, 0.8f);
  parts::bulge_part();
  Position bulge = last_present;
  host::set_present_hook(nullptr);
  music::stop_music();
  std::printf("flight ends at %u/%u, bulge at %u/%u\n", flight.order, flight.row, bulge.order,
              bulge.row);
  EXPECT_EQ(flight.order, 96);
  EXPECT_NEAR(flight.row, 57, 2);
  EXPECT_EQ(bulge.order, 1);
  EXPECT_NEAR(bulge.row, 59, 2);
}
