// hidden_test.cpp -- the Hidden Part: the star generator and the start state, the lower half
// showing the upper half of 32 frames before mirrored, the still stretch, a field that stays
// sparse, the text window's course over both pages, the colours that can appear, the fade.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "host/display.h"
#include "parts/hidden/hidden_internal.h"

namespace {

using namespace parts::hidden;

constexpr int32_t kWidth = 320;

// The part's start: every field zero, then the initialisation with its 100 unshown frames.
void start() {
  std::memset(&state, 0, sizeof state);
  init_hidden();
}
// Runs frames up to and including frame number n.
void run_to(uint16_t n) {
  while (state.frame_number < n) hidden_frame();
}
const uint8_t* row(int32_t r) { return host::display.display_memory + r * kWidth; }

TEST(Hidden, StarsStartFromTheSeedAndTheirDepths) {
  std::memset(&state, 0, sizeof state);
  const int16_t first[] = {-512, -386, 120, -278, 278, 244};
  for (int16_t want : first) EXPECT_EQ(random_coordinate(), want);
  start();
  const HiddenState& s = state;
  // The first star took the first two values, then 100 frames took 200 from its depth 0:
  // down to 56 with one rebirth on the way (z > 240 from 254 to 242).
  struct Case {
    int32_t k, z;
  } cases[] = {{0, (0 - 200) & 255},     {1, (0 - 200) & 255},   {2, (1 - 200) & 255},
               {255, (254 - 200) & 255}, {256, (0 - 200) & 255}, {700, 187}};  // 700: not moved yet
  for (const Case& c : cases) EXPECT_EQ(s.star_records[c.k].z, c.z) << c.k;
  EXPECT_EQ(s.depth_scale_y[0], 23592);
  EXPECT_EQ(s.depth_scale_x[0], 31457);
  EXPECT_EQ(s.depth_scale_y[255], 3024);
  EXPECT_EQ(s.depth_scale_x[255], 4032);
  EXPECT_EQ(s.visible_count, 412);
  EXPECT_EQ(s.ring_index, 100 % 64);
}

// Even rows are stars in colours 0..3: the lower half shows, mirrored, what the upper half
// showed 32 frames before, in phase A and in phase B with its echoes.
TEST(Hidden, LowerHalfIsTheUpperHalfOf32FramesBeforeMirrored) {
  start();
  for (uint16_t f : {200, 2000}) {
    run_to(f);
    std::vector<uint8_t> upper(100 * kWidth);
    for (int32_t r = 0; r < 100; r++) std::memcpy(&upper[r * kWidth], row(2 * r), kWidth);
    run_to(static_cast<uint16_t>(f + 32));
    int32_t lit = 0;
    for (int32_t r = 0; r < 100; r++) {
      ASSERT_EQ(std::memcmp(&upper[r * kWidth], row(398 - 2 * r), kWidth), 0) << f << " " << r;
      for (int32_t x = 0; x < kWidth; x++) {
        ASSERT_LT(upper[r * kWidth + x], 4);
        lit += upper[r * kWidth + x] != 0;
      }
    }
    EXPECT_GT(lit, 50) << f;
  }
}

// Frames 901..1199 draw no stars: the ring replays, a picture every 64 frames the same.
TEST(Hidden, TheStarsStandStillBefore1200) {
  start();
  run_to(950);
  std::vector<uint8_t> a(row(0), row(400));
  run_to(950 + 63);
  EXPECT_NE(std::memcmp(a.data(), row(0), a.size()), 0);
  run_to(950 + 64);
  EXPECT_EQ(std::memcmp(a.data(), row(0), a.size()), 0);
}

// However long it runs, each slot holds one frame's stars and their echoes: the field never
// fills up (plotting into slots that are never emptied would light most of it within minutes).
TEST(Hidden, TheFieldStaysSparse) {
  start();
  int32_t most = 0;
  for (uint16_t f : {400, 1400, 3000, 6000, 9000}) {
    run_to(f);
    int32_t lit = 0;
    for (int32_t r = 0; r < 400; r += 2)
      for (int32_t x = 0; x < kWidth; x++) lit += row(r)[x] != 0;
    most = lit > most ? lit : most;
  }
  EXPECT_LT(most, 2500) << most;  // of 64,000 star pixels
}

// The first and last odd rows with ink (-1, -1 when none); only text colours appear there.
struct Window {
  int32_t top, bottom;
};
Window text_rows() {
  Window w{-1, -1};
  for (int32_t r = 1; r < 400; r += 2) {
    bool any = false;
    for (int32_t x = 0; x < kWidth; x++) {
      uint8_t c = row(r)[x];
      EXPECT_TRUE(c == 0 || c == 1 || c == 6 || c == 7) << r << "," << x << " " << int(c);
      any |= c != 0;
    }
    if (!any) continue;
    if (w.top < 0) w.top = r;
    w.bottom = r;
  }
  return w;
}
// Whether odd rows 105..293 show page rows 0..94 of page (rows of 80 bytes).
bool shows_page_fully(const uint8_t* page) {
  for (int32_t j = 0; j < 95; j++)
    for (int32_t x = 0; x < kWidth; x++) {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      int32_t want =
          (page[80 * j + x / 8] & bit ? 1 : 0) + (page[80 * j + 40 + x / 8] & bit ? 6 : 0);
      if (row(105 + 2 * j)[x] != want) return false;
    }
  return true;
}

// Page 1 opens from frame 1456, is whole over 1554..2600 and gone from 2699; page 2 follows
// 2000 frames later. The text's lowest row is always 293; only colours 1, 6 and 7 appear.
TEST(Hidden, TextWindowRisesStaysAndSinksOverBothPages) {
  const uint8_t* pages = DATA_BLOB(hidden_text_pages_bin).bytes;
  start();
  for (int32_t p = 0; p < 2; p++) {
    uint16_t base = static_cast<uint16_t>(2000 * p);
    const uint8_t* page = pages + 80 * (1 + 100 * p);
    run_to(base + 1455);
    EXPECT_EQ(text_rows().top, -1);
    run_to(base + 1520);  // h = 65: the page's first 61 rows in rows 173..293
    Window w = text_rows();
    EXPECT_GE(w.top, 173);
    EXPECT_LE(w.bottom, 293);
    run_to(base + 1554);
    EXPECT_TRUE(shows_page_fully(page)) << p;
    run_to(base + 2600);
    EXPECT_TRUE(shows_page_fully(page)) << p;
    run_to(base + 2650);  // h = 49: sinking, the page's first 45 rows in rows 205..293
    w = text_rows();
    EXPECT_GE(w.top, 205);
    EXPECT_LE(w.bottom, 293);
    EXPECT_FALSE(shows_page_fully(page));
    run_to(base + 2699);
    EXPECT_EQ(text_rows().top, -1) << p;
  }
}

// The star colours rise over 33 frames (f = 8, 16 .. 255); the text colours are full at once;
// entries 0 and 4 black; the port is left at entry 8.
TEST(Hidden, StarColoursFadeInTheTextColoursDoNot) {
  start();
  auto entry = [](int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(r * 4 << 16 | g * 4 << 8 | b * 4);
  };
  host::display.palette[8] = 0x123456;
  run_to(1);
  EXPECT_EQ(host::display.palette[3], entry(8 * 42 >> 8, 8 * 53 >> 8, 8 * 63 >> 8));
  EXPECT_EQ(host::display.palette[7], entry(30, 40, 60));
  EXPECT_EQ(host::display.dac_write_index, 8);
  EXPECT_EQ(host::display.dac_write_component, 0);
  run_to(16);
  EXPECT_EQ(host::display.palette[2], entry(128 * 25 >> 8, 128 * 32 >> 8, 128 * 38 >> 8));
  run_to(60);
  EXPECT_EQ(host::display.palette[1], entry(255 * 17 >> 8, 255 * 21 >> 8, 255 * 26 >> 8));
  EXPECT_EQ(host::display.palette[3], entry(41, 52, 62));
  EXPECT_EQ(host::display.palette[4], 0u);
  EXPECT_EQ(host::display.palette[5], entry(10, 20, 35));
  EXPECT_EQ(host::display.palette[8], 0x123456u);
  EXPECT_EQ(state.fade_count, 33);
}

}  // namespace
