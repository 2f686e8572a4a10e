// intro_test.cpp -- the intro's building blocks: glyph table and layout, palettes and
// crossfade, the scroll buffer's column fill and window, the XOR list that holds the credits
// still, the page-wait rule; the built-in font and pages; and the whole intro against a
// scripted position mark (the marks of song 0 as a capture hears them): title pages start on
// marks 1 and 2 and page 3 right after page 2, the credits stamp pages 0-3 on marks 5-8, the
// empty page 4 comes, and the "BUG BUG BUG" page never does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/intro/intro_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

namespace {

using namespace parts::intro;

// The glyph table by character (bytes above 127 included).
int32_t glyph_offset(unsigned char c) { return state.glyph_offset[c]; }
int32_t glyph_width(unsigned char c) { return state.glyph_width[c]; }

// A font of 30 x 1500 levels with glyph i of the charset (i < glyphs) drawn as a block of
// (i % 3) + 1 columns of level 3, every glyph 4 columns after the previous start.
std::vector<uint8_t> fixture_font(int glyphs) {
  std::vector<uint8_t> font(kFontRows * kFontColumns + 1, 0);
  for (int i = 0; i < glyphs; i++)
    for (int c = 0; c < i % 3 + 1; c++) font[static_cast<size_t>(5 * kFontColumns + 4 * i + c)] = 3;
  return font;
}

TEST(Intro, GlyphTableFollowsTheCharsetAndLaterEntriesReplaceEarlierOnes) {
  std::vector<uint8_t> font = fixture_font(76);
  load_font(font.data());
  build_glyph_table();
  EXPECT_EQ(glyph_offset('A'), 0);
  EXPECT_EQ(glyph_width('A'), 1);
  EXPECT_EQ(glyph_offset('B'), 4);
  EXPECT_EQ(glyph_width('B'), 2);
  EXPECT_EQ(glyph_offset('a'), 4 * 24);
  // 0x8F stands at charset positions 65, 66 and 74: the last one wins.
  EXPECT_EQ(glyph_offset(0x8F), 4 * 74);
  EXPECT_EQ(glyph_width(0x8F), 74 % 3 + 1);
  EXPECT_EQ(glyph_offset(0x99), 4 * 75);
  // Characters outside the charset, and the space.
  EXPECT_EQ(glyph_width('Y'), 0);
  EXPECT_EQ(glyph_width('Z'), 0);
  EXPECT_EQ(glyph_offset(' '), 1480);
  EXPECT_EQ(glyph_width(' '), 16);
  // Levels become the palette groups.
  EXPECT_EQ(state.font_pixels[0][5], 192);
  EXPECT_EQ(state.font_pixels[0][30], 0);
}

TEST(Intro, GlyphWalkStopsAtTheEndOfTheFont) {
  std::vector<uint8_t> font = fixture_font(10);  // glyphs for A..J only
  load_font(font.data());
  build_glyph_table();
  EXPECT_EQ(glyph_width('J'), 1);
  EXPECT_EQ(glyph_width('K'), 0);
  EXPECT_EQ(glyph_width(0x99), 0);
  EXPECT_EQ(glyph_width(' '), 16);
}

TEST(Intro, LayoutCentresOnColumn160AndAdvancesWidthPlusTwo) {
  std::vector<uint8_t> font = fixture_font(76);
  load_font(font.data());
  build_glyph_table();
  struct Case {
    const char* text;
    int32_t width;
  } cases[] = {{"A", 3}, {"AB", 7}, {"Y", 2}, {" ", 18}, {"AYB", 9}, {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(text_width(c.text), c.width) << c.text;
    EXPECT_EQ(text_left(c.text), 160 - c.width / 2) << c.text;
  }
  // "A YB" is 27 wide: A at 160 - 13 = 147, the space and Y only move on, B at 147 + 23.
  static uint8_t buffer[40 * 320];
  std::memset(buffer, 0, sizeof buffer);
  buffer[2 * 320 + 150] = 7;
  draw_text(buffer, 320, 2, "A YB", true);
  std::vector<int> lit;
  for (int x = 0; x < 320; x++)
    if (buffer[7 * 320 + x]) lit.push_back(x);
  EXPECT_EQ(lit, (std::vector<int>{147, 170, 171}));
  EXPECT_EQ(buffer[7 * 320 + 147], 192);
  EXPECT_EQ(buffer[2 * 320 + 150], 7);  // outside the glyphs nothing changes
}

TEST(Intro, TitlesOrIntoTheDisplayAndCreditsStoreIntoTheBuffer) {
  std::vector<uint8_t> font = fixture_font(76);
  load_font(font.data());
  build_glyph_table();
  static uint8_t buffer[40 * 352];
  std::memset(buffer, 0x05, sizeof buffer);
  draw_text(buffer, 352, 0, "A", true);
  EXPECT_EQ(buffer[5 * 352 + 159], 0xC5);
  EXPECT_EQ(buffer[4 * 352 + 159], 0x05);
  draw_text(buffer, 352, 0, "A", false);
  EXPECT_EQ(buffer[5 * 352 + 159], 0xC0);
  EXPECT_EQ(buffer[4 * 352 + 159], 0x00);  // plain stores write the empty rows too
}

TEST(Intro, PalettesAndFadeDeltas) {
  uint8_t p[768] = {};
  const uint8_t greys[4][3] = {{0, 0, 0}, {10, 10, 10}, {30, 30, 30}, {63, 63, 63}};
  std::memcpy(p, greys, sizeof greys);
  p[20 * 3] = 40, p[20 * 3 + 1] = 0, p[20 * 3 + 2] = 63;
  build_palettes(p);
  int e = (64 * 2 + 20) * 3;  // entry 20 of group 2
  EXPECT_EQ(state.title_palette[20 * 3], 0);
  EXPECT_EQ(state.title_palette[e], 30);
  EXPECT_EQ(state.plain_palette[e], 40);
  EXPECT_EQ(state.tinted_palette[20 * 3], 40);
  EXPECT_EQ(state.tinted_palette[e], ((63 - 30) * 40 + 63 * 30) >> 6);  // 50
  EXPECT_EQ(state.tinted_palette[e + 1], (63 * 30) >> 6);               // 29
  EXPECT_EQ(state.tinted_palette[e + 2], 63 * 63 >> 6);                 // 62
  EXPECT_EQ(state.landscape_in_delta[e], 80);
  EXPECT_EQ(state.text_in_delta[e], (50 - 40) * 4);
  EXPECT_EQ(state.text_out_delta[e + 1], -29 * 4);
}

TEST(Intro, CrossfadeArithmetic) {
  struct Case {
    int k;
    uint8_t from, to, out;
  } cases[] = {{0, 63, 0, 63},  {63, 0, 63, 62},  {32, 63, 0, 31}, {32, 0, 63, 31},
               {1, 10, 30, 10}, {48, 10, 30, 25}, {63, 63, 63, 63}};
  for (const Case& c : cases)
    EXPECT_EQ(crossfade_component(c.k, c.from, c.to), c.out) << c.k << " " << +c.from;
}

// ---- the scroll buffer

// A landscape whose value tells its picture row and column: ((r x 7) + x) mod 61 + 1.
const uint8_t* fixture_landscape() {
  static std::vector<uint8_t> pic;
  if (pic.empty()) {
    pic.resize(640 * 200);
    for (int r = 0; r < 200; r++)
      for (int x = 0; x < 640; x++)
        pic[static_cast<size_t>(r * 640 + x)] = static_cast<uint8_t>((r * 7 + x) % 61 + 1);
  }
  return pic.data();
}

TEST(Intro, LandscapeFillsPictureColumns1To352TwiceEachRow) {
  std::memset(state.scroll_buffer, 0, sizeof state.scroll_buffer);
  const uint8_t* pic = fixture_landscape();
  fill_landscape(pic);
  for (int r : {0, 75, 149}) {
    for (int x : {1, 200, 351}) {
      EXPECT_EQ(state.scroll_buffer[(50 + 2 * r) * 352 + x], pic[r * 640 + x]);
      EXPECT_EQ(state.scroll_buffer[(51 + 2 * r) * 352 + x], pic[r * 640 + x]);
    }
    // Column 352 runs into the next buffer row's column 0.
    EXPECT_EQ(state.scroll_buffer[(52 + 2 * r) * 352], pic[r * 640 + 352]);
  }
  EXPECT_EQ(state.scroll_buffer[50 * 352], 0);  // picture column 0 is never copied
  EXPECT_EQ(state.scroll_buffer[49 * 352 + 100], 0);
  EXPECT_EQ(state.scroll_buffer[350 * 352 + 100], 0);
}

TEST(Intro, ScrollStepFillsFourColumnsOnEveryFourthPosition) {
  const uint8_t* pic = fixture_landscape();
  for (int32_t p : {4, 5, 296}) {
    std::memset(state.scroll_buffer, 0, sizeof state.scroll_buffer);
    state.xor_list[0] = kXorEnd;
    scroll_step(p, false, pic);
    EXPECT_EQ(state.scroll_pos, p + 1);
    int filled = 0;
    for (int i = 0; i < 500 * 352; i++) filled += state.scroll_buffer[i] != 0;
    EXPECT_EQ(filled, p % 4 == 0 ? 4 * 300 : 0) << p;
    if (p % 4) continue;
    for (int r : {0, 149})
      for (int32_t x = p + 345; x <= p + 348; x++) {
        // Linear on both sides: x >= 352 lands in the next buffer row, x >= 640 reads the
        // next picture row.
        EXPECT_EQ(state.scroll_buffer[(50 + 2 * r) * 352 + x], pic[r * 640 + x]) << p << " " << x;
        EXPECT_EQ(state.scroll_buffer[(51 + 2 * r) * 352 + x], pic[r * 640 + x]) << p << " " << x;
      }
  }
}

TEST(Intro, WindowShowsTheBufferAtTheScrollPosition) {
  for (int i = 0; i < 500 * 352; i++)
    state.scroll_buffer[i] = static_cast<uint8_t>(i * 13 + i / 352);
  copy_window(37);
  for (int y : {0, 199, 399})
    for (int x : {0, 160, 319})
      EXPECT_EQ(host::display.display_memory[y * 320 + x], state.scroll_buffer[y * 352 + 37 + x]);
}

// ---- the XOR list

TEST(Intro, EmptyPageListHoldsOnlyTheEndMarker) {
  std::memset(state.text_buffer, 0, sizeof state.text_buffer);
  EXPECT_EQ(build_xor_list(), 0);
  EXPECT_EQ(state.xor_list[0], kXorEnd);
  // Stepping with it changes nothing.
  std::memset(state.scroll_buffer, 9, sizeof state.scroll_buffer);
  scroll_step(41, true, fixture_landscape());
  for (int i = 0; i < 500 * 352; i++) ASSERT_EQ(state.scroll_buffer[i], 9);
}

// Escape in the landscape fade-in ends the part through its closing step, which scrolls with
// the list before any page has built it: the set-up leaves it empty, not unterminated.
TEST(Intro, TheListIsEmptyFromTheSetUpOn) {
  set_up();
  EXPECT_EQ(state.xor_list[0], kXorEnd);
  std::vector<uint8_t> before(state.scroll_buffer,
                              state.scroll_buffer + sizeof state.scroll_buffer);
  scroll_step(17, true, DATA_BLOB(intro_landscape_bin).bytes);
  EXPECT_EQ(std::memcmp(before.data(), state.scroll_buffer, before.size()), 0);
}

TEST(Intro, ListPairsRunRightToLeftAndRowsOutsideOneTo183AreIgnored) {
  std::memset(state.text_buffer, 0, sizeof state.text_buffer);
  state.text_buffer[1 * 352 + 10] = 192;
  state.text_buffer[1 * 352 + 11] = 64;
  state.text_buffer[0 * 352 + 50] = 128;    // row 0 is not part of the page
  state.text_buffer[184 * 352 + 50] = 128;  // nor is row 184
  ASSERT_EQ(build_xor_list(), 3);
  const uint16_t expected[] = {352 + 12, 64, 352 + 11, 192 ^ 64, 352 + 10, 192, kXorEnd};
  for (int i = 0; i < 7; i++) EXPECT_EQ(state.xor_list[i], expected[i]) << i;
}

TEST(Intro, ListHoldsAtMost14999Pairs) {
  for (int i = 0; i < 186 * 352; i++) state.text_buffer[i] = static_cast<uint8_t>((i & 1) * 64);
  EXPECT_EQ(build_xor_list(), kXorPairs);
  EXPECT_EQ(state.xor_list[2 * kXorPairs], kXorEnd);
}

TEST(Intro, StampedPageStandsStillWhileTheLandscapeMoves) {
  const uint8_t* pic = fixture_landscape();
  std::memset(state.scroll_buffer, 0, sizeof state.scroll_buffer);
  fill_landscape(pic);
  for (int32_t p = 1; p <= 40; p++) scroll_step(p, false, pic);
  // A page: a small block of levels at text rows 20..22, columns 100..104.
  std::memset(state.text_buffer, 0, sizeof state.text_buffer);
  for (int y = 20; y <= 22; y++)
    for (int x = 100; x <= 104; x++)
      state.text_buffer[y * 352 + x] = static_cast<uint8_t>(64 * (1 + (x + y) % 3));
  build_xor_list();
  int32_t a = state.scroll_pos;
  for (int row = 1; row <= 183; row++)
    for (int x = 0; x < 320; x++)
      state.scroll_buffer[(100 + row) * 352 + a + x] ^= state.text_buffer[row * 352 + x];
  scroll_step(a, false, pic);
  for (int32_t p = a + 1; p <= a + 60; p++) {
    scroll_step(p, true, pic);
    // On screen: the text levels where the page has them, the landscape's own below.
    for (int y = 118; y <= 124; y++)
      for (int x = 96; x <= 108; x++) {
        uint8_t shown = host::display.display_memory[y * 320 + x];
        ASSERT_EQ(shown & 0xC0, state.text_buffer[(y - 100) * 352 + x])
            << p << " " << x << "," << y;
        ASSERT_EQ(shown & 0x3F, pic[(y - 50) / 2 * 640 + p + x]);
      }
  }
}

TEST(Intro, PageWaitLooksAtTheMarkOnlyOnEvenPositions) {
  static int calls;
  static uint16_t mark;
  uint16_t (*fake)() = [] {
    calls++;
    return mark;
  };
  struct Case {
    int32_t b;
    uint16_t mark;
    int32_t page_index;
    bool over;
    int calls;
  } cases[] = {
      {100, 5, 1, true, 1}, {100, 4, 1, false, 1}, {101, 9, 1, false, 0},
      {319, 0, 1, true, 0}, {318, 0, 1, false, 1}, {320, 0, 5, true, 1},
  };
  for (const Case& c : cases) {
    calls = 0;
    mark = c.mark;
    EXPECT_EQ(page_wait_over(c.b, fake, c.page_index), c.over) << c.b << " " << c.mark;
    EXPECT_EQ(calls, c.calls) << c.b;
  }
}

// ---- the built-in font and pages

TEST(Intro, BuiltInFontHasEveryGlyphAndTheTwoEmblems) {
  load_font(DATA_BLOB(intro_font_bin).bytes);
  build_glyph_table();
  EXPECT_EQ(DATA_BLOB(intro_font_bin).size, 45001);
  EXPECT_EQ(glyph_offset(0x8F), 1015);
  EXPECT_EQ(glyph_width(0x8F), 215);
  EXPECT_EQ(glyph_offset(0x99), 1232);
  EXPECT_EQ(glyph_width(0x99), 215);
  for (int i = 0; i < 76; i++)
    EXPECT_GT(state.glyph_width[static_cast<uint8_t>(kCharset[i])], 0) << i;
  for (int c = 1480; c < 1496; c++)
    for (int r = 0; r < 32; r++) ASSERT_EQ(state.font_pixels[c][r], 0);
}

TEST(Intro, BuiltInPagesFitTheScreenAndTheList) {
  load_font(DATA_BLOB(intro_font_bin).bytes);
  build_glyph_table();
  const uint8_t* p = DATA_BLOB(intro_palette_bin).bytes;
  const uint8_t greys[9] = {10, 10, 10, 30, 30, 30, 63, 63, 63};
  EXPECT_EQ(std::memcmp(p + 3, greys, 9), 0);
  for (const Page& page : kTitlePages)
    for (int i = 0; i < page.count; i++) {
      EXPECT_GE(text_left(page.lines[i].text), 0) << page.lines[i].text;
      EXPECT_LE(text_left(page.lines[i].text) + text_width(page.lines[i].text), 320);
    }
  for (const Page& page : kCreditPages) {
    std::memset(state.text_buffer, 0, sizeof state.text_buffer);
    for (int i = 0; i < page.count; i++) {
      EXPECT_GE(text_left(page.lines[i].text), 0) << page.lines[i].text;
      EXPECT_LE(text_left(page.lines[i].text) + text_width(page.lines[i].text), 320);
      draw_text(state.text_buffer, kBufferStride, page.lines[i].y, page.lines[i].text, false);
    }
    EXPECT_LT(build_xor_list(), kXorPairs);
  }
}

TEST(Intro, ReturnsAtOnceOnQuit) {
  test::World world(320, 400, 1.0f);
  host::quit_flag = true;
  parts::intro_part();
  EXPECT_EQ(platform::headless::last_picture().presents, 0u);
  // The set-up has run: the window at 0 is in display memory under a black palette.
  EXPECT_EQ(host::display.display_memory[100 * 320 + 10], state.scroll_buffer[100 * 352 + 10]);
  EXPECT_EQ(host::display.palette[17], 0u);
}

}  // namespace

// ---- the whole intro against the position marks

namespace {

// Frames (70 Hz) from which marks 1..10 hold, as heard in a capture of song 0 from order 0.
const int64_t kMarkFrames[10] = {1083, 1620, 2015, 2553, 3090, 3628, 4166, 4703, 4846, 6996};

int64_t frame_now() {
  return static_cast<int64_t>(platform::headless::now_ns() * 70 / 1000000000ull);
}

const int64_t* mark_frames = kMarkFrames;  // the script in use

uint16_t scripted_mark() {
  uint16_t m = 0;
  for (int i = 0; i < 10; i++)
    if (frame_now() >= mark_frames[i]) m = static_cast<uint16_t>(i + 1);
  return m;
}

struct Seen {
  std::vector<int64_t> title_starts;  // frames where a title page's white becomes visible
  std::vector<int64_t> stamps;        // frames where a credits page's list was built
  std::vector<int> stamp_pairs;
  int max_page_index = 0;
  bool title_lit = false;
  uint16_t list_head = 0;
  int64_t landscape_visible = -1;
};
Seen seen;

// Watches every presented frame.
void watch() {
  const host::DisplayState& d = host::display;
  int64_t f = frame_now();
  bool landscape = (d.palette[40] & 0xFFFFFF) != 0;
  bool lit = !landscape && (d.palette[192] & 0xFFFFFF) != 0;
  if (lit && !seen.title_lit) seen.title_starts.push_back(f);
  seen.title_lit = lit;
  if (landscape && seen.landscape_visible < 0) seen.landscape_visible = f;
  if (state.page_index > seen.max_page_index) seen.max_page_index = state.page_index;
  uint16_t head =
      state.xor_list[0] ^ state.xor_list[1] ^ static_cast<uint16_t>(state.xor_list[2] * 3);
  if (head != seen.list_head && state.page_index > 0) {
    int pairs = 0;
    while (state.xor_list[2 * pairs] != kXorEnd) pairs++;
    seen.stamps.push_back(f);
    seen.stamp_pairs.push_back(pairs);
  }
  seen.list_head = head;
}

// Runs the whole intro against a mark script; returns the frame at which it returned.
int64_t run_intro(const int64_t* marks) {
  test::World world(320, 400, 1.0f);
  seen = Seen{};
  mark_frames = marks;
  mark_query = scripted_mark;
  host::set_present_hook(watch);
  parts::intro_part();
  mark_query = music::position_mark;
  return frame_now();
}

TEST(IntroTiming, PagesFollowThePositionMarks) {
  int64_t end = run_intro(kMarkFrames);
  // Title pages: each is seen two frames into its crossfade; page 3's mark has passed by the
  // time page 2 is over (428 frames), so it follows at once.
  ASSERT_EQ(seen.title_starts.size(), 3u);
  EXPECT_GE(seen.title_starts[0] - kMarkFrames[0], 1);
  EXPECT_LE(seen.title_starts[0] - kMarkFrames[0], 4);
  EXPECT_GE(seen.title_starts[1] - kMarkFrames[1], 1);
  EXPECT_LE(seen.title_starts[1] - kMarkFrames[1], 4);
  EXPECT_EQ(seen.title_starts[2] - seen.title_starts[1], 428);
  EXPECT_GE(seen.landscape_visible, kMarkFrames[3]);
  // Credits pages 0-3 are stamped on marks 5-8, within two scroll steps (even positions only);
  // page 4 is the empty one, and no sixth page ("BUG BUG BUG") ever begins.
  ASSERT_EQ(seen.stamps.size(), 5u);
  for (int k = 0; k < 4; k++) {
    EXPECT_GE(seen.stamps[static_cast<size_t>(k)], kMarkFrames[4 + k]) << k;
    EXPECT_LE(seen.stamps[static_cast<size_t>(k)], kMarkFrames[4 + k] + 19) << k;
    EXPECT_GT(seen.stamp_pairs[static_cast<size_t>(k)], 0) << k;
  }
  EXPECT_EQ(seen.stamp_pairs[4], 0);
  EXPECT_EQ(seen.max_page_index, 5);
  // The end is fixed by the scroll: 135 frames of fade-in, 304 pixels at 9 frames, the last
  // step and the 64-frame crossfade of the text still up; the first of them is presented on
  // mark 4's own frame, as the wait for it runs free.
  EXPECT_EQ(state.scroll_pos, 321);
  EXPECT_GT(state.page_timer, 7);
  EXPECT_GE(end - kMarkFrames[3], 135 + 304 * 9 + 9 + 64 - 1);
  EXPECT_LE(end - kMarkFrames[3], 135 + 304 * 9 + 9 + 64 + 1);
}

TEST(IntroTiming, MarksFarAheadBringTheTimingErrorPageAndLateOnesSkipTheStamp) {
  // Every mark up to 10 already at mark 4: the pages follow each other as fast as the page
  // phases allow, and a sixth page ("BUG BUG BUG") begins in time to be stamped.
  const int64_t early[10] = {1083, 1620, 2015, 2553, 2553, 2553, 2553, 2553, 2553, 2553};
  int64_t end = run_intro(early);
  EXPECT_EQ(seen.max_page_index, 6);
  ASSERT_EQ(seen.stamps.size(), 6u);
  EXPECT_EQ(seen.stamp_pairs[4], 0);
  EXPECT_GT(seen.stamp_pairs[5], 0);
  // Its stamp carries the scroll a few columns past 320, and its text is still coming in at
  // the end, so the closing crossfade is left out.
  EXPECT_GT(state.scroll_pos, 321);
  EXPECT_LE(state.page_timer, 7);
  EXPECT_EQ(end - early[3], 135 + (state.scroll_pos - 1 - 16) * 9 + 9 - 1);
  // Mark 8 never comes: page 3 waits until the scroll reaches 319, too late to be stamped.
  const int64_t late[10] = {1083, 1620, 2015, 2553, 3090, 3628, 4166, 99999, 99999, 99999};
  run_intro(late);
  EXPECT_EQ(seen.max_page_index, 4);
  EXPECT_EQ(seen.stamps.size(), 3u);
  EXPECT_EQ(state.scroll_pos, 321);
}

}  // namespace
