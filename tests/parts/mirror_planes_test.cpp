// mirror_planes_test.cpp -- row 6: the four-fold mirror and the window conversion, the grating's
// quadrilaterals and their XOR fill, the echo planes, the slide-in and the shake, and the music
// cues at their boundaries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "fx/fx.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/mirror_planes/mirror_planes_internal.h"
#include "platform/headless/headless.h"

namespace {

using namespace parts::mirror_planes;

int plane_bit(const uint8_t* plane, int x, int y) {
  return plane[y * kPlaneBytesPerRow + x / 8] >> (7 - (x & 7)) & 1;
}
int slot_bit(const uint8_t* slot, int x, int y) {
  return slot[y * kSourceBytesPerRow + x / 8] >> (7 - (x & 7)) & 1;
}

// ---- mirrored planes

TEST(MirrorPlanes, MirrorRepeatsEveryPixelFourFold) {
  std::vector<uint8_t> source(kSlotBytes, 0);
  const int pixels[][2] = {{0, 0}, {319, 0}, {5, 7}, {200, 199}};
  for (auto& p : pixels) source[p[1] * 40 + p[0] / 8] |= static_cast<uint8_t>(0x80 >> (p[0] & 7));
  static uint8_t plane[kPlaneBytes];
  mirror_plane(plane, source.data());
  int set = 0;
  for (int y = 0; y < kPlaneRows; y++)
    for (int x = 0; x < 640; x++) set += plane_bit(plane, x, y);
  EXPECT_EQ(set, 16);
  for (auto& p : pixels) {
    int x = p[0], y = p[1];
    EXPECT_EQ(plane_bit(plane, x, y), 1);
    EXPECT_EQ(plane_bit(plane, 639 - x, y), 1);
    EXPECT_EQ(plane_bit(plane, x, 399 - y), 1);
    EXPECT_EQ(plane_bit(plane, 639 - x, 399 - y), 1);
  }
}

TEST(MirrorPlanes, WindowConversionMatchesPixelByPixel) {
  uint32_t seed = 12345;
  for (auto& plane : state.band_planes)
    for (uint8_t& b : plane) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  const int windows[][3] = {{96, 36, 0}, {100, 50, 3}, {224, 164, 7}, {160, 100, 0}};
  for (auto& w : windows) {
    int x0 = w[0] + w[2], y0 = w[1];
    convert_window(y0 * kPlaneBytesPerRow + w[0] / 8, w[2] + w[0] % 8);
    for (int r = 0; r < kScreenRows; r += 7)
      for (int c = 0; c < kScreenWidth; c++) {
        int want = 0;
        for (int k = 0; k < 4; k++) want |= plane_bit(state.band_planes[k], x0 + c, y0 + r) << k;
        ASSERT_EQ(host::display.display_memory[r * 320 + c], want) << c << "," << r;
      }
  }
}

TEST(MirrorPlanes, RingCopiesAreTheRingPlaneShiftedAcrossRows) {
  std::memset(state.ring_copies[0], 0, kPlaneBytes);
  state.ring_copies[0][0] = 0x80;   // pixel 0 of row 0
  state.ring_copies[0][79] = 0x01;  // pixel 639 of row 0: moves into row 1
  shift_ring_copies();
  for (int k = 1; k < kRingCopies; k++) {
    EXPECT_EQ(plane_bit(state.ring_copies[k], k, 0), 1) << k;
    EXPECT_EQ(plane_bit(state.ring_copies[k], k - 1, 1), 1) << k;
    EXPECT_EQ(plane_bit(state.ring_copies[k], 639, 0), 0) << k;
  }
}

TEST(MirrorPlanes, OverlapPalettesColourByCoverageAndWhitenOnTheBeat) {
  build_tables();
  for (int f = 0; f < 16; f++) {
    int bits = __builtin_popcount(static_cast<unsigned>(f));
    EXPECT_EQ(0, std::memcmp(state.overlap_palettes[0] + 3 * f,
                             state.overlap_palettes[0] + 3 * ((1 << bits) - 1), 3))
        << f;
  }
  const uint8_t level0_two[3] = {29, 25, 33};
  EXPECT_EQ(0, std::memcmp(state.overlap_palettes[0] + 3 * 5, level0_two, 3));
  const uint8_t white[3] = {63, 63, 63};
  for (int f : {7, 11, 15}) EXPECT_EQ(0, std::memcmp(state.overlap_palettes[15] + 3 * f, white, 3));
  EXPECT_EQ(state.wobble_scale[15][0xE0], -32);
  EXPECT_EQ(state.wobble_scale[7][0xE0], -14);  // 7 x -32 / 15, truncated
  EXPECT_EQ(state.wobble_scale[0][0x20], 0);
}

// ---- gratings

// The filled shape of slot 0 of plane 0 after drawing corners.
void fill_quad(const Point (&corners)[4]) {
  build_tables();
  clear_shape();
  draw_quad(corners);
  fill_into_slot(0, 0);
}

int filled_count(const uint8_t* slot) {
  int n = 0;
  for (int i = 0; i < kSlotBytes; i++) n += __builtin_popcount(slot[i]);
  return n;
}

TEST(Gratings, OneBarFillsTopInclusiveBottomExclusive) {
  fill_quad({{40, 20}, {100, 20}, {100, 60}, {40, 60}});
  EXPECT_EQ(filled_count(state.echo[0][0]), 60 * 40);
  for (int y = 0; y < kScreenRows; y++)
    for (int x = 0; x < kScreenWidth; x++)
      ASSERT_EQ(slot_bit(state.echo[0][0], x, y), x >= 40 && x < 100 && y >= 20 && y < 60)
          << x << "," << y;
}

// The top corner's row: its two edges toggle the same pixel, so it stays empty.
TEST(Gratings, ASlantedBarFillsEveryRowAsOneSpan) {
  fill_quad({{50, 20}, {120, 40}, {100, 90}, {40, 60}});
  for (int y = 0; y < kScreenRows; y++) {
    int runs = 0;
    for (int x = 0; x < kScreenWidth; x++)
      runs += slot_bit(state.echo[0][0], x, y) && (x == 0 || !slot_bit(state.echo[0][0], x - 1, y));
    EXPECT_EQ(runs, y > 20 && y < 90 ? 1 : 0) << y;
  }
}

TEST(Gratings, ClippingDropsShapesOffScreenAndKeepsTheScreenEdges) {
  fill_quad({{10, -50}, {300, -50}, {300, -1}, {10, -1}});
  EXPECT_EQ(filled_count(state.echo[0][0]), 0);
  fill_quad({{-100, -100}, {500, -100}, {500, 400}, {-100, 400}});
  EXPECT_EQ(filled_count(state.echo[0][0]), 319 * 199);
  EXPECT_EQ(slot_bit(state.echo[0][0], 318, 198), 1);
  EXPECT_EQ(slot_bit(state.echo[0][0], 319, 10), 0);
  EXPECT_EQ(slot_bit(state.echo[0][0], 10, 199), 0);
}

TEST(Gratings, AGratingIsElevenSeparateBars) {
  build_tables();
  clear_shape();
  draw_grating(0, 30, 160, 100);  // angle 0: vertical bars, 23 columns apart
  fill_into_slot(0, 0);
  int bars = 0;
  for (int x = 0; x < kScreenWidth; x++)
    bars +=
        slot_bit(state.echo[0][0], x, 100) && (x == 0 || !slot_bit(state.echo[0][0], x - 1, 100));
  EXPECT_EQ(bars, 11);
}

TEST(Gratings, ShownSlotCountsTheEchoesCoveringEachPixel) {
  std::memset(state.echo, 0, sizeof state.echo);
  // Plane 0 covers columns 0..15, plane 1 columns 8..23, plane 3 columns 8..15, in slot 2.
  for (int y = 0; y < kScreenRows; y++) {
    state.echo[0][2][y * 40] = state.echo[0][2][y * 40 + 1] = 0xFF;
    state.echo[1][2][y * 40 + 1] = state.echo[1][2][y * 40 + 2] = 0xFF;
    state.echo[3][2][y * 40 + 1] = 0xFF;
  }
  state.echo[2][3][0] = 0xFF;  // another slot: not shown
  show_slot(2, 0);
  const uint8_t* row = host::display.display_memory + 5 * 320;
  EXPECT_EQ(row[0], 1);
  EXPECT_EQ(row[8], 1 | 2 | 8);
  EXPECT_EQ(row[16], 2);
  EXPECT_EQ(row[24], 0);
  EXPECT_EQ(host::display.display_memory[0], 1);
  show_slot(2, 100);  // the slide-out: the picture moves right, the left is black
  EXPECT_EQ(row[99], 0);
  EXPECT_EQ(row[100], 1);
  EXPECT_EQ(row[108], 11);
}

// The three phases back to back: 420 + 840 + 700 palette steps, the first of each unpresented,
// and phase 5 ends when the slide-out's width would go below 0 (52 frames of sliding, the last
// one with 8 columns left at the right). That last frame stays up for a frame time before the
// phases return (the next part presents at once).
int grating_presents;
int presents_at_last_frame;  // presents made before the last frame time passed
std::vector<uint8_t> last_grating_frame;
void count_grating_present() {
  grating_presents++;
  last_grating_frame.assign(host::display.display_memory, host::display.display_memory + 64000);
}
void note_grating_frame(uint64_t) { presents_at_last_frame = grating_presents; }

TEST(Gratings, PhasesRunTheirFramesAndSlideOutToTheRight) {
  platform::headless::reset();
  host::reset_pacer();
  host::reset_display(320, 200, 0.8f);
  host::quit_flag = false;
  std::memset(&state, 0, sizeof state);
  build_tables();
  grating_presents = 0;
  presents_at_last_frame = 0;
  host::set_present_hook(count_grating_present);
  platform::headless::set_frame_hook(note_grating_frame);
  run_gratings();
  host::set_present_hook(nullptr);
  platform::headless::set_frame_hook(nullptr);
  EXPECT_EQ(grating_presents, 419 + 839 + 699);
  EXPECT_EQ(presents_at_last_frame, grating_presents);  // the 8-column frame was shown
  int lit_left = 0, lit_right = 0;
  for (int y = 0; y < kScreenRows; y++)
    for (int x = 0; x < kScreenWidth; x++)
      (x < 312 ? lit_left : lit_right) += last_grating_frame[y * 320 + x] != 0;
  EXPECT_EQ(lit_left, 0);
  EXPECT_GT(lit_right, 0);
}

// ---- music cues

TEST(MirrorPlanesCues, BoundaryValues) {
  EXPECT_FALSE(start_cue(-5));
  EXPECT_TRUE(start_cue(-4));
  EXPECT_TRUE(start_cue(31));
  EXPECT_FALSE(curtain_cue(-4));
  EXPECT_TRUE(curtain_cue(-3));
  EXPECT_TRUE(beat_row(7));
  EXPECT_TRUE(beat_row(63));
  EXPECT_FALSE(beat_row(8));
  EXPECT_FALSE(slide_cue(35, 48));
  EXPECT_TRUE(slide_cue(35, 49));
  EXPECT_FALSE(slide_cue(34, 63));
  EXPECT_TRUE(slide_cue(36, 0));
  EXPECT_TRUE(hold_on(-6));
  EXPECT_FALSE(hold_on(-5));
  EXPECT_FALSE(hold_on(15));
  EXPECT_TRUE(hold_on(16));
}

// ---- the slide-in, with the music

// The part's second present comes after the load: from then on the picture is a fixture with no
// pixel of colour 0, so that every shift shows a different row.
int presents_seen;
void plant_fixture() {
  if (++presents_seen != 2) return;
  for (int y = 0; y < kPictureRows; y++)
    for (int x = 0; x < kScreenWidth; x++)
      state.picture[y * 320 + x] = static_cast<uint8_t>(x % 250 + 1);
}

// The shift at which display memory shows the picture on each presented frame (or 999).
std::vector<int> shifts;
std::vector<uint32_t> colour_1;  // palette entry 1 at each present

int shown_shift() {
  static uint8_t row[320];
  const uint8_t* shown = host::display.display_memory + 200 * 320;
  for (int a = 320; a >= -320; a--) {  // black screens read as 320
    const uint8_t* src = state.picture + 200 * 320;
    for (int c = 0; c < 320; c++) {
      int from = c - a;
      row[c] = from >= 0 && from < 320 ? src[from] : 0;
    }
    if (std::memcmp(row, shown, 320) == 0) return a;
  }
  return 999;
}

void log_shift() {
  plant_fixture();
  shifts.push_back(shown_shift());
  colour_1.push_back(host::display.palette[1]);
}

class SlideIn : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::reset();
    host::reset_pacer();
    assets::register_builtin_files();
    host::quit_flag = false;
    host::reset_display(320, 200, 0.8f);
    shifts.clear();
    colour_1.clear();
    presents_seen = 0;
  }
  void TearDown() override {
    host::set_present_hook(nullptr);
    music::stop_music();
    host::quit_flag = false;
  }
  // Runs the slide-in with song 1 from start_order; returns the audible row at its end.
  int run_from(int start_order) {
    music::SongImage song = music::song_image(1);
    EXPECT_TRUE(music::start_song(song.bytes, song.size, start_order));
    host::set_present_hook(log_shift);
    run_slide_in();
    host::set_present_hook(nullptr);
    return music::audible_row();
  }
};

// Past the cue: one black present after the load, 53 slide frames, 50 shake frames, then the
// hold until sync -5 (row 59 of the count-down pattern of order 37).
TEST_F(SlideIn, SlidesInShakesAndHoldsUntilTheSectionEnds) {
  int end_row = run_from(37);
  EXPECT_EQ(music::audible_order(), 37);
  EXPECT_EQ(end_row, 59);
  EXPECT_EQ(host::display.mode_height, 400);
  ASSERT_GT(shifts.size(), 3u + 53u + 50u);
  // Presents 0..2: the cleared screen, after the load, the cue poll (all black).
  const int first_slide = 3;
  const int visible[] = {0, 0, 0, 0, 1, 2, 3, 4, 6, 8, 10, 12, 15};
  for (int f = 0; f < 13; f++) EXPECT_EQ(shifts[first_slide + f], 320 - visible[f]) << f;
  EXPECT_GT(shifts[first_slide + 51], 0);
  EXPECT_EQ(shifts[first_slide + 52], 0);  // complete on the 53rd frame
  const int first_shake = first_slide + 53;
  EXPECT_EQ(shifts[first_shake], 0);  // phase 0: no swing, the brightest palette
  int largest = 0;
  for (int f = 0; f < 50; f++) {
    int e = shifts[first_shake + f];
    EXPECT_LE(e < 0 ? -e : e, 25) << f;
    if (f >= 16) {
      EXPECT_EQ(e, 0) << f;
    }
    if (f < 6) largest = std::max(largest, e < 0 ? -e : e);
  }
  EXPECT_GE(largest, 10);  // a real swing, decaying to nothing
  int swing_early = 0, swing_late = 0;
  for (int f = 1; f < 6; f++) swing_early += std::abs(shifts[first_shake + f]);
  for (int f = 6; f < 16; f++) swing_late += std::abs(shifts[first_shake + f]);
  EXPECT_LT(swing_late, swing_early);
  // The palette falls from the picture palette + 45 to the picture palette over 16 frames.
  auto grey = [](const uint8_t* rgb) {
    return static_cast<uint32_t>(rgb[0] * 4 << 16 | rgb[1] * 4 << 8 | rgb[2] * 4);
  };
  EXPECT_EQ(colour_1[first_shake], grey(state.bright_palettes[0] + 3));
  EXPECT_EQ(colour_1[first_shake + 15], grey(state.picture_palette + 3));
  EXPECT_EQ(host::display.palette[1], grey(state.picture_palette + 3));
  for (size_t f = first_shake + 50; f < shifts.size(); f++) EXPECT_EQ(shifts[f], 0);
}

// Before the cue the screen stays black; the slide's first frame (o = 0, black, four frames
// before the first lit one) is shown on the first frame time at which row 49 of order 35 is
// audible, not a tick or two later.
std::vector<bool> lit;               // per present: any pixel lit
std::vector<int> frame_position;     // per frame time: order x 100 + row
std::vector<size_t> frame_presents;  // per frame time: presents made before it

void log_lit_and_quit_once_lit() {
  plant_fixture();
  uint8_t any = 0;
  for (int i = 0; i < 320 * 400; i++) any |= host::display.display_memory[i];
  lit.push_back(any != 0);
  if (any) host::quit_flag = true;
}
void log_frame(uint64_t) {
  frame_position.push_back(music::audible_order() * 100 + music::audible_row());
  frame_presents.push_back(lit.size());
}

TEST_F(SlideIn, FirstSlideFrameIsShownWhenRow49OfOrder35IsHeard) {
  music::SongImage song = music::song_image(1);
  ASSERT_TRUE(music::start_song(song.bytes, song.size, 35));
  lit.clear();
  frame_position.clear();
  frame_presents.clear();
  host::set_present_hook(log_lit_and_quit_once_lit);
  platform::headless::set_frame_hook(log_frame);
  run_slide_in();
  host::set_present_hook(nullptr);
  platform::headless::set_frame_hook(nullptr);
  size_t first_lit = 0;
  while (first_lit < lit.size() && !lit[first_lit]) first_lit++;
  ASSERT_LT(first_lit, lit.size());
  size_t first_slide = first_lit - 4;
  size_t cue_frame = 0;
  while (cue_frame < frame_position.size() && frame_position[cue_frame] < 3549) cue_frame++;
  ASSERT_LT(cue_frame, frame_position.size());
  ASSERT_GT(cue_frame, 0u);
  EXPECT_EQ(frame_position[cue_frame], 3549);
  EXPECT_LE(frame_presents[cue_frame - 1], first_slide);  // not before the row is heard
  EXPECT_EQ(frame_presents[cue_frame], first_slide + 1);  // shown on the cue's frame
}

}  // namespace
