// terrain_bulge_test.cpp -- rows 13 and 14: the flight's contract with the music on the
// headless clock (the frozen wait, each exit, one tick per frame), the bulge's row writers and
// its rule of redrawing a row only when what it shows changes, the band's curves, and where
// both parts land in song 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "fx/fx.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/bulge/bulge_internal.h"
#include "parts/parts.h"
#include "parts/terrain/terrain_internal.h"
#include "platform/headless/headless.h"

namespace {

constexpr uint64_t kFrameNs = 1000000000ull / 70;

// ---- the flight's contract, with a scripted sync value

// The sync value as a function of virtual time: `value` from `from_ns` on (the last step that
// has begun wins). quit_at_ns > 0 sets the quit flag from then on.
struct SyncStep {
  uint64_t from_ns;
  int16_t value;
};
std::vector<SyncStep> script;
uint64_t quit_at_ns;

int16_t scripted_sync() {
  uint64_t now = platform::headless::now_ns();
  if (quit_at_ns && now >= quit_at_ns) host::quit_flag = true;
  int16_t v = -32;
  for (const SyncStep& s : script)
    if (now >= s.from_ns) v = s.value;
  return v;
}

// The virtual time of every present.
std::vector<uint64_t> present_times;
void log_present_time() { present_times.push_back(platform::headless::now_ns()); }

struct Flight {
  int32_t frames;
  std::vector<uint64_t> presents;
};

Flight fly(std::vector<SyncStep> steps, uint64_t quit_at = 0) {
  platform::headless::reset();
  host::reset_pacer();
  host::quit_flag = false;
  host::reset_display(320, 200, 0.8f);
  script = std::move(steps);
  quit_at_ns = quit_at;
  present_times.clear();
  host::set_present_hook(log_present_time);
  int32_t frames = parts::terrain::fly(scripted_sync);
  host::set_present_hook(nullptr);
  host::quit_flag = false;
  return {frames, present_times};
}

// Every frame after the first comes one tick after the one before: never two.
void expect_one_tick_per_frame(const Flight& f) {
  for (size_t i = 1; i < f.presents.size(); i++) {
    uint64_t gap = f.presents[i] - f.presents[i - 1];
    ASSERT_LT(gap, kFrameNs * 3 / 2) << "frame " << i;
  }
}

bool palette_black() {
  for (int i = 0; i < 256; i++)
    if (host::display.palette[i] != 0) return false;
  return true;
}

}  // namespace

// Nothing is presented while the value is negative -- not even in -7..-1, which only ends the
// flight once it runs; the first frame follows the value turning non-negative.
TEST(TerrainContract, WaitsFrozenUntilTheValueIsNonNegative) {
  Flight f = fly({{0, -32}, {100 * kFrameNs, -3}, {200 * kFrameNs, 2}, {300 * kFrameNs, -5}});
  ASSERT_FALSE(f.presents.empty());
  EXPECT_GE(f.presents.front(), 200 * kFrameNs);
  EXPECT_LT(f.presents.front(), 202 * kFrameNs);
  EXPECT_NEAR(f.frames, 100, 2);
  EXPECT_EQ(static_cast<size_t>(f.frames), f.presents.size());
  expect_one_tick_per_frame(f);
}

// Each value of -7..-1 ends the flight at the next frame; -8 and 0 let it run on.
TEST(TerrainContract, EndsOnMinusSevenToMinusOne) {
  struct Case {
    int16_t value;
    bool ends;
  };
  const Case cases[] = {{-8, false}, {-7, true}, {-4, true}, {-1, true}, {0, false}, {31, false}};
  for (const Case& c : cases) {
    Flight f = fly({{0, 0}, {50 * kFrameNs, c.value}, {150 * kFrameNs, -3}});
    EXPECT_NEAR(f.frames, c.ends ? 50 : 150, 2) << c.value;
  }
}

// Without an ending value the flight stops after 4,444 frames of one tick each, faded out.
TEST(TerrainContract, StopsAtTheFrameLimitFadedOut) {
  Flight f = fly({{0, 10}, {40 * kFrameNs, -32}});
  EXPECT_EQ(f.frames, parts::terrain::kFrameLimit);
  EXPECT_EQ(f.presents.size(), static_cast<size_t>(parts::terrain::kFrameLimit));
  expect_one_tick_per_frame(f);
  EXPECT_TRUE(palette_black());
}

// The way out: 25 rows before the section's end the picture fades, black before -7 comes.
TEST(TerrainContract, FadesToBlackBeforeTheSyncExit) {
  Flight f = fly({{0, 0}, {100 * kFrameNs, -32}, {200 * kFrameNs, -25}, {272 * kFrameNs, -7}});
  EXPECT_NEAR(f.frames, 272, 2);
  EXPECT_TRUE(palette_black());
}

// The quit flag: during the wait nothing is presented; during the flight it ends after the
// frame in which it is seen.
TEST(TerrainContract, QuitEndsTheWaitAndTheFlight) {
  Flight waiting = fly({{0, -32}}, 30 * kFrameNs);
  EXPECT_EQ(waiting.frames, 0);
  EXPECT_TRUE(waiting.presents.empty());
  Flight flying = fly({{0, 5}}, 60 * kFrameNs);
  EXPECT_NEAR(flying.frames, 60, 2);
  expect_one_tick_per_frame(flying);
}

// The landscape covers every pixel: land or sky, never a hole left from the last picture
// (drawn over two different fillings, the pictures agree).
// The eight-column steps and the one-column steps draw the same picture, over ridges, the
// valley, the water and with the sun in view.
TEST(TerrainDraw, VectorStepsDrawTheSamePicture) {
  parts::terrain::build_tables();
  static uint8_t one_by_one[64000];
  for (int32_t frame : {0, 150, 300, 470, 640, 800, 1000}) {
    parts::terrain::use_vector_steps(false);
    parts::terrain::draw_view(frame);
    std::memcpy(one_by_one, host::display.display_memory, 64000);
    parts::terrain::use_vector_steps(true);
    parts::terrain::draw_view(frame);
    EXPECT_EQ(std::memcmp(one_by_one, host::display.display_memory, 64000), 0) << frame;
  }
}

TEST(TerrainDraw, EveryPixelIsDrawn) {
  parts::terrain::build_tables();
  static uint8_t first[64000];
  for (int32_t frame : {0, 300, 470, 800}) {
    std::memset(host::display.display_memory, 0x11, 64000);
    parts::terrain::draw_view(frame);
    std::memcpy(first, host::display.display_memory, 64000);
    std::memset(host::display.display_memory, 0xEE, 64000);
    parts::terrain::draw_view(frame);
    EXPECT_EQ(std::memcmp(first, host::display.display_memory, 64000), 0) << frame;
  }
}

// ---- the bulge

namespace {

using parts::bulge::bulge_state;

// Source row 0 with distinct pixels 1..184 and the white edge 65.
void numbered_source() {
  for (int p = 0; p < 184; p++) bulge_state.source_rows[0][p] = static_cast<uint8_t>(p + 1);
  bulge_state.source_rows[0][184] = 65;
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
      uint8_t want = hw && n >= 0 && n <= 2 * hw
                         ? bulge_state.source_rows[0][(32768 + n * step) >> 16]
                         : 0;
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
  const Case cases[] = {{184, 92}, {185, 92}, {142, 71}, {140, 72}, {244, 122},
                        {318, 122}, {5000, 122}, {0, 0}, {-2, -1}};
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
  for (int x = 68; x <= 252; x++) EXPECT_EQ(mem[x], bulge_state.source_rows[0][x - 68]) << x;
}

// A row is written only when its source row or width changes; rows outside the band are
// blanked every frame, and a row coming back into the band is drawn again even when it shows
// what it showed before it left.
TEST(BulgeWriters, RedrawsOnlyOnChange) {
  for (int h = 0; h < 400; h++) {
    for (int p = 0; p < 184; p++) bulge_state.source_rows[h][p] = static_cast<uint8_t>(1 + (h + p) % 200);
    bulge_state.source_rows[h][184] = 65;
  }
  for (int r = 0; r < 400; r++) bulge_state.row_source_cache[r] = bulge_state.row_width_cache[r] = -1;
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
  const int32_t* top = bulge_state.band_top_curve;
  const int32_t* bottom = bulge_state.band_bottom_curve;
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
    for (int p = 0; p < 185; p++) ASSERT_NE(bulge_state.source_rows[h][p], 0) << h << " " << p;
    ASSERT_EQ(bulge_state.source_rows[h][184], 65) << h;
  }
  const uint8_t* pal = bulge_state.palette;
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
TEST(TerrainBulgeTiming, LandInSongOne) {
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
