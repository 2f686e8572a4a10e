// polyhedra_test.cpp -- the polyhedra: the wipe and the board drop, the choreography at its cue
// steps, the scene's ends on the sync value and the step limit; the translucent renderer on tiny
// fixtures (overlapping and adjacent faces, the painter against the previous frame, overflow of
// each capacity, the colour slots, the angle tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/parts.h"
#include "parts/polyhedra/polyhedra_internal.h"
#include "parts/polyhedra/translucent.h"
#include "platform/headless/headless.h"

namespace {

namespace poly = parts::polyhedra;

uint8_t* mem() { return host::display.display_memory; }
uint64_t presents() { return platform::headless::last_picture().presents; }

class Polyhedra : public ::testing::Test {
  void SetUp() override {
    platform::headless::reset();
    host::reset_pacer();
    host::quit_flag = false;
  }
  void TearDown() override { host::quit_flag = false; }
};

// The curtains close in 47 frames while entries 0..127 go to grey 30; entry 0 ends black with
// the write port at entry 1, and the rest of the palette is left alone.
TEST_F(Polyhedra, WipeRuns47FramesAndGreysTheLowerPalette) {
  host::reset_display(320, 400, 0.8f);
  for (int i = 0; i < 256; i++)
    host::display.palette[i] = static_cast<uint32_t>(i * 0x010101 & 0xFCFCFC);
  std::memset(mem(), 7, 128000);
  uint64_t before = presents();
  EXPECT_EQ(poly::run_wipe(), 47);
  EXPECT_EQ(presents() - before, 47u);
  EXPECT_EQ(host::display.palette[0], 0u);
  EXPECT_EQ(host::display.dac_write_index, 1);
  EXPECT_EQ(host::display.dac_write_component, 0);
  for (int i = 1; i < 128; i++) ASSERT_EQ(host::display.palette[i], 120u * 0x010101) << i;
  for (int i = 128; i < 256; i++)
    ASSERT_EQ(host::display.palette[i], static_cast<uint32_t>(i * 0x010101 & 0xFCFCFC)) << i;
  for (int i = 0; i < 128000; i++) ASSERT_EQ(mem()[i], 0) << i;
}

// The board bounces six times and rests after 177 drawn frames on rows 153..199.
TEST_F(Polyhedra, BoardDropRests177FramesLaterOnRows153To199) {
  host::reset_display(320, 200, 0.8f);
  std::memset(mem(), 0, 64000);
  EXPECT_EQ(poly::run_board_drop(), 177);
  const uint8_t* picture = DATA_BLOB(polyhedra_drop_board_picture_bin).bytes;
  for (int r = 0; r < 153; r++)
    for (int x = 0; x < 320; x++) ASSERT_EQ(mem()[r * 320 + x], 0) << r;
  for (int r = 153; r < 200; r++)
    ASSERT_EQ(std::memcmp(mem() + r * 320, picture + ((r - 153) * 544 >> 8) * 320, 320), 0) << r;
  for (int i = 0; i < 3 * 16; i++) {
    int entry = i / 3, c = i % 3;
    ASSERT_EQ(*host::dac_byte(entry, c), poly::drop_board_palette[i] * 4) << i;
  }
}

// The cue steps of the choreography: the three bounces, the spring's swing, the board gone,
// the shade mode, the last steps that draw A and B, black from step 2,133.
TEST_F(Polyhedra, ChoreographyAtItsCueSteps) {
  host::reset_display(320, 200, 0.8f);
  poly::reset_renderer();
  poly::start_choreography();
  std::memset(mem(), 3, 64000);
  std::memset(poly::renderer.background_copy, 3, 64000);
  std::memcpy(poly::state.base_palette, poly::drop_board_palette, 48);
  poly::renderer.shade_mode = poly::kShadeFull;
  poly::PolyhedraState& s = poly::state;
  int32_t min_scale = 1000, max_scale = 0, shade_switch = 0, last_a = 0, last_b = 0;
  int32_t bounce_speed[3] = {}, bounces = 0;
  for (int32_t step = 1; step <= 2200; step++) {
    int32_t speed_before = s.drop_speed;
    poly::choreography_step();
    ASSERT_EQ(s.step, step);
    if (step < 710 && s.drop_speed < 0 && speed_before > 0) {
      ASSERT_LT(bounces, 3);
      bounce_speed[bounces++] = s.drop_speed;
      EXPECT_EQ(step, bounces == 1 ? 150 : bounces == 2 ? 408 : 667);
    }
    if (step <= 800) {
      min_scale = std::min({min_scale, s.scale_a_x, s.scale_a_y});
      max_scale = std::max({max_scale, s.scale_a_x, s.scale_a_y});
    }
    if (!shade_switch && poly::renderer.shade_mode == poly::kShadeThreeQuarters)
      shade_switch = step;
    if (s.scale_a_x > 4) last_a = step;
    if (step > 800 && s.scale_b > 4) last_b = step;
    if (step == 709) {
      EXPECT_EQ(s.drop_y, -4279);  // high after the third bounce
    }
    if (step == 800) {
      EXPECT_EQ(s.drop_y, -2823);  // 91 steps of 16 down, then A hovers
    }
    if (step == 789) {
      for (int i = 0; i < 150 * 320; i++) ASSERT_EQ(poly::renderer.background_copy[i], 3) << i;
      for (int i = 150 * 320; i < 64000; i++) {
        ASSERT_EQ(poly::renderer.background_copy[i], 0) << i;
        ASSERT_EQ(mem()[i], 0) << i;
      }
    }
    if (step == 794) {
      EXPECT_EQ(s.working_palette[3 * 2], 30);  // the red set is shown
    }
    if (step >= 2133) {
      for (uint8_t c : s.working_palette) ASSERT_EQ(c, 0) << step;
    }
  }
  EXPECT_EQ(bounces, 3);
  EXPECT_EQ(bounce_speed[0], -3985);
  EXPECT_EQ(bounce_speed[1], -4013);
  EXPECT_EQ(bounce_speed[2], -4462);
  EXPECT_EQ(min_scale, 88);
  EXPECT_EQ(max_scale, 152);
  EXPECT_EQ(shade_switch, 860);
  EXPECT_EQ(last_a, 2123);
  EXPECT_EQ(last_b, 2184);
}

// The scene loop stops on the first sync value of -15..-1 and runs on through 0, positive
// values and -16 or less; otherwise it stops at the step limit.
int16_t scripted_sync[8];
int scripted_polls;
int16_t next_sync() { return scripted_sync[scripted_polls++ % 8]; }

TEST_F(Polyhedra, SceneEndsOnTheSyncValueOrTheStepLimit) {
  struct Case {
    int16_t values[8];
    int32_t steps;
  };
  const Case cases[] = {
      {{0, 31, -16, -32, -15, 0, 0, 0}, 4},
      {{5, -1, 0, 0, 0, 0, 0, 0}, 1},
      {{-32, -16, 0, 1, -32, -20, 31, -16}, 20},  // from step 6,980: the limit
  };
  host::reset_display(320, 200, 0.8f);
  for (const Case& c : cases) {
    poly::reset_renderer();
    poly::start_choreography();
    poly::set_up_scene();
    std::memcpy(poly::state.working_palette, poly::state.base_palette, 48);
    if (c.steps == 20) poly::state.step = poly::kStepLimit - 20;
    std::memcpy(scripted_sync, c.values, sizeof scripted_sync);
    scripted_polls = 0;
    uint64_t before = presents();
    EXPECT_EQ(poly::run_scene(next_sync), c.steps);
    EXPECT_EQ(presents() - before, static_cast<uint64_t>(c.steps));
  }
  EXPECT_EQ(poly::state.step, poly::kStepLimit);
}

// With Escape before the music's cue the whole part falls through without presenting.
TEST_F(Polyhedra, QuitBeforeTheCuePresentsNothing) {
  host::reset_display(320, 400, 0.8f);
  host::quit_flag = true;
  uint64_t before = presents();
  parts::polyhedra_part();
  EXPECT_EQ(presents() - before, 0u);
  EXPECT_EQ(host::display.mode_height, 200);
}

// ---- the translucent renderer

using namespace parts::polyhedra;

// A rectangle x0 <= x < x1, y0 <= y < y1 as its two vertical edges.
void rectangle(int x0, int y0, int x1, int y1, uint16_t colour) {
  add_edge(x0, y0, x0, y1, colour);
  add_edge(x1, y1, x1, y0, colour);
}

// What a pixel of a rectangle fixture should show: XOR of the covering colours, OR background.
struct Rect {
  int x0, y0, x1, y1;
  uint8_t colour;
};
uint8_t expected_pixel(const std::vector<Rect>& rects, int x, int y, uint8_t background) {
  uint8_t c = 0;
  for (const Rect& r : rects)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) c ^= r.colour;
  return c | background;
}

class TranslucentRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_renderer();
    std::memset(mem(), 0, 64000);
  }
  // One frame of the given rectangles.
  void frame(const std::vector<Rect>& rects) {
    begin_frame();
    for (const Rect& r : rects) rectangle(r.x0, r.y0, r.x1, r.y1, r.colour);
    end_frame();
  }
};

// Two overlapping faces: each alone shows its colour OR the background, the overlap their XOR.
TEST_F(TranslucentRenderer, OverlappingFacesCombineByXorOverTheBackgroundByOr) {
  for (int i = 0; i < 64000; i++) renderer.background_copy[i] = static_cast<uint8_t>(i % 3);
  std::vector<Rect> rects = {{10, 5, 40, 30, 0x30}, {25, 20, 60, 50, 0x14}};
  frame(rects);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 70; x++) {
      bool covered = expected_pixel(rects, x, y, 0) != 0;
      uint8_t want =
          covered ? expected_pixel(rects, x, y, renderer.background_copy[y * 320 + x]) : 0;
      ASSERT_EQ(mem()[y * 320 + x], want) << x << "," << y;
    }
  EXPECT_EQ(mem()[25 * 320 + 30], (0x30 ^ 0x14) | renderer.background_copy[25 * 320 + 30]);
}

// An edge shared by two faces is stored once with both colours; a face reduced to two points
// gives two equal edges that cancel.
TEST_F(TranslucentRenderer, SharedEdgesAreStoredOnceAndDegenerateFacesCancel) {
  begin_frame();
  rectangle(10, 10, 20, 20, 0x10);
  rectangle(20, 10, 30, 20, 0x20);  // its left edge is the first one's right edge, reversed
  EXPECT_EQ(renderer.edge_count, 3);
  add_edge(50, 0, 60, 40, 0x04);
  add_edge(60, 40, 50, 0, 0x04);
  end_frame();
  EXPECT_EQ(mem()[15 * 320 + 15], 0x10);
  EXPECT_EQ(mem()[15 * 320 + 25], 0x20);
  EXPECT_EQ(mem()[15 * 320 + 30], 0);
  for (int i = 0; i < 64000; i++)
    if (i / 320 >= 20 || i % 320 < 10 || i % 320 >= 30) {
      ASSERT_EQ(mem()[i], 0) << i;
    }
}

// Column 0 is never covered; an edge right of the screen toggles at 319; edges above the top
// are cut at row 0.
TEST_F(TranslucentRenderer, TogglesAreClampedToColumns1To319) {
  begin_frame();
  rectangle(-50, -10, 400, 3, 0x08);
  end_frame();
  for (int y = 0; y < 3; y++) {
    EXPECT_EQ(mem()[y * 320], 0);
    for (int x = 1; x < 319; x++) ASSERT_EQ(mem()[y * 320 + x], 0x08) << x;
    EXPECT_EQ(mem()[y * 320 + 319], 0);
  }
  EXPECT_EQ(mem()[3 * 320 + 100], 0);
}

// Between two frames the painter writes exactly the pixels whose colour changed; an empty frame
// restores the background where the last one showed faces.
TEST_F(TranslucentRenderer, PainterRewritesExactlyTheChangedPixels) {
  for (int i = 0; i < 64000; i++) renderer.background_copy[i] = static_cast<uint8_t>(i & 1);
  std::vector<Rect> first = {{30, 30, 90, 80, 0x10}, {60, 50, 120, 100, 0x20}};
  std::vector<Rect> second = {{34, 28, 94, 78, 0x10}, {60, 50, 120, 100, 0x20}};
  frame(first);
  std::memset(mem(), 0xEE, 64000);  // marks what the next frame leaves alone
  frame(second);
  int changed = 0;
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      uint8_t was = expected_pixel(first, x, y, 0), now = expected_pixel(second, x, y, 0);
      uint8_t got = mem()[y * 320 + x];
      if (was == now) {
        ASSERT_EQ(got, 0xEE) << x << "," << y;
      } else {
        ASSERT_EQ(got, now | renderer.background_copy[y * 320 + x]) << x << "," << y;
        changed++;
      }
    }
  EXPECT_EQ(renderer.painted_pixels, changed);

  frame({});
  EXPECT_EQ(renderer.toggle_count, 2);  // the two end entries
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++)
      if (expected_pixel(second, x, y, 0) != 0) {
        ASSERT_EQ(mem()[y * 320 + x], renderer.background_copy[y * 320 + x]);
      }
}

// The pool takes 4,095 edges and drops the rest; a frame whose toggles overflow a half keeps
// the rows that fit and leaves the others to the background; a face list longer than the
// polygon buffer keeps the faces that fit. Nothing is written outside a buffer (asan).
TEST_F(TranslucentRenderer, EachCapacityOverflowIsDroppedSafely) {
  begin_frame();
  for (int i = 0; i < 5000; i++) add_edge(i % 300 + 1, 0, i % 300 + 1 + i / 300, 200, 0x01);
  EXPECT_EQ(renderer.edge_count, kMaxEdges);

  // 318 full-height edges, one per column 1..318: 318 toggles a row, 25 rows fit in a half.
  reset_renderer();
  std::memset(mem(), 0, 64000);
  begin_frame();
  // Pairs of neighbours share a colour, so every row closes.
  auto colour = [](int x) { return static_cast<uint8_t>((x - 1) / 2 % 2 ? 0x30 : 0x10); };
  for (int x = 1; x <= 318; x++) add_edge(x, 0, x, 200, colour(x));
  end_frame();
  EXPECT_EQ(renderer.toggle_count, 25 * 318 + 2);
  const Toggle* list = renderer.toggle_lists[renderer.current_half];
  EXPECT_EQ(list[25 * 318].position, kLastPosition);
  EXPECT_EQ(list[25 * 318 + 1].position, kEndPosition);
  uint8_t c = 0;
  for (int x = 1; x < 320; x++) {
    c ^= x <= 318 ? colour(x) : 0;
    EXPECT_EQ(mem()[24 * 320 + x], c) << x;
  }
  for (int i = 25 * 320; i < 64000; i++) ASSERT_EQ(mem()[i], 0) << i;

  // 40 quads in one face list: 4 + 16 bytes each, so 25 fit before the closing count.
  reset_renderer();
  std::memset(mem(), 0, 64000);
  std::vector<int32_t> vertices;
  std::vector<uint16_t> faces;
  for (int i = 0; i < 40; i++) {
    int32_t x = -7000 + 350 * i,
            corners[4][2] = {{x, -500}, {x + 200, -500}, {x + 200, 500}, {x, 500}};
    for (auto& p : corners) vertices.insert(vertices.end(), {p[0], p[1], 0});
    uint16_t v = static_cast<uint16_t>(i % 21 * 4);  // vertex tables stop at 85 entries
    faces.insert(faces.end(), {4, 0x4010, v, static_cast<uint16_t>(v + 1),
                               static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)});
  }
  faces.push_back(0);
  Object many = {160, reinterpret_cast<const int32_t(*)[3]>(vertices.data()), faces.data()};
  begin_frame();
  draw_object(many, 0, 0, 0, 512, 512, 512, {0, 0, 7500}, false, colour_face_parity);
  end_frame();
  int polygons = 0;
  for (const uint8_t* p = renderer.polygon_buffer; p[0] | p[1]; p += 4 + 4 * (p[0] | p[1] << 8))
    polygons++;
  EXPECT_EQ(polygons, 25);
}

// Objects that overflow the edge pool within one frame: the faces that no longer fit are left
// out whole, so every row's toggles still cancel out (no colour runs on past a row's end, and
// the screen's edge columns are never painted), and what did fit is drawn. 21 quads an object
// (84 vertices, the most a table may use is 85), two stored edges each (flat ones are not
// stored), each object a row or two lower than the last: after 97 objects 4,074 edges are
// held, 9 more quads fit (a tenth might need four slots with three left) and the rest drop.
TEST_F(TranslucentRenderer, EdgePoolOverflowDropsWholeFacesAndRowsStayClosed) {
  std::vector<int32_t> vertices;
  std::vector<uint16_t> faces;
  for (int i = 0; i < 21; i++) {
    int32_t x = -5800 + 560 * i,
            corners[4][2] = {{x, -100}, {x + 280, -100}, {x + 280, 100}, {x, 100}};
    for (auto& p : corners) vertices.insert(vertices.end(), {p[0], p[1], 0});
    uint16_t v = static_cast<uint16_t>(4 * i);
    faces.insert(faces.end(),
                 {4, static_cast<uint16_t>(0x4000 | (16 << i % 4)), v, static_cast<uint16_t>(v + 1),
                  static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)});
  }
  faces.push_back(0);
  Object strip = {84, reinterpret_cast<const int32_t(*)[3]>(vertices.data()), faces.data()};
  ColourFace as_given = [](int32_t, bool, uint16_t colour_word) { return colour_word; };
  std::memset(renderer.background_copy, 0x03, 64000);
  begin_frame();
  for (int k = 0; k < 110; k++)
    draw_object(strip, 0, 0, 0, 512, 512, 512, {0, -4000 + 40 * k, 7500}, false, as_given);
  EXPECT_EQ(renderer.edge_count, 97 * 42 + 2 * 9);
  end_frame();

  const Toggle* list = renderer.toggle_lists[renderer.current_half];
  int rows_drawn = 0;
  for (int i = 0, y = 0; y < 200; y++) {
    uint8_t c = 0;
    int entries = 0;
    for (; list[i].position < (y + 1) * 320 && list[i].position != kLastPosition; i++, entries++)
      c ^= static_cast<uint8_t>(list[i].colour);
    ASSERT_EQ(c, 0) << "row " << y;
    rows_drawn += entries > 0;
    ASSERT_EQ(mem()[y * 320], 0) << "row " << y;  // not painted: no colour there
    ASSERT_EQ(mem()[y * 320 + 319], 0) << "row " << y;
  }
  EXPECT_GT(rows_drawn, 100);
  EXPECT_GT(renderer.painted_pixels, 10000);
  for (int i = 64000; i < 65536; i++) ASSERT_EQ(renderer.background_copy[i], 0) << i;
}

// Shaded faces take slots 2, 4, ... 30 and share slot 2 once all are held; a face turning away
// releases its slot at once and shows 4 or 0 by its key; parity faces give 1, 0 or their key.
TEST_F(TranslucentRenderer, ColourSlotsAndParity) {
  std::memset(&colour_slots, 0, sizeof colour_slots);
  static const uint8_t base[48] = {0, 0, 0, 40, 8, 60};
  renderer.base_palette = base;
  renderer.shade_mode = poly::kShadeFull;
  for (int k = 0; k < 15; k++)
    EXPECT_EQ(colour_face_shaded(64 * 128, false, static_cast<uint16_t>(0x4000 + 2 * (k + 1))),
              0x4000 + 16 * (k + 1));
  EXPECT_EQ(colour_face_shaded(100, false, 0x4020), 0x4010);  // all fifteen held
  // Entry 8 s + 1 of slot 2, last written for the unlit white key 32: base / 4.
  EXPECT_EQ(host::display.palette[17], static_cast<uint32_t>(10 * 4 << 16 | 2 * 4 << 8 | 15 * 4));
  EXPECT_EQ(colour_face_shaded(-5, true, 0x4002), 0x4004);  // key bit 1 set: 4
  EXPECT_EQ(colour_face_shaded(-5, true, 0x4004), 0x4000);
  EXPECT_EQ(colour_slots.slot_of_key[2], 0);
  EXPECT_EQ(colour_slots.slot_in_use[2], 0);
  EXPECT_EQ(colour_face_shaded(256, false, 0x4032), 0x4010);  // slot 2 is free again
  // Shade mode 10 and blue faces: red + 0, green + shade / 2.
  renderer.shade_mode = poly::kShadeThreeQuarters;
  colour_face_shaded(512 * 20, true, 0x4006);
  EXPECT_EQ(colour_face_shaded(512 * 20, false, 0x4006), 0x4020);  // slot 4, freed by key 4
  // shade (10240 >> 8) + (10240 >> 9) = 60: red 10 + 0, green 2 + 30, blue 15 + 60 capped.
  EXPECT_EQ(host::display.palette[32 + 1],
            static_cast<uint32_t>(10 * 4 << 16 | 32 * 4 << 8 | 63 * 4));
  EXPECT_EQ(colour_face_parity(7, false, 0x4002), 0x4001);
  EXPECT_EQ(colour_face_parity(7, false, 0x4004), 0x4000);
  EXPECT_EQ(colour_face_parity(-7, true, 0x4004), 0x4004);
}

// The angle tables with their three half-way entries, and a quarter turn of each angle.
TEST_F(TranslucentRenderer, AngleTablesAndRotation) {
  EXPECT_EQ(sin_3600[0], 0);
  EXPECT_EQ(sin_3600[900], 32767);
  EXPECT_EQ(cos_3600[1800], -32766);  // -32766.5 truncated toward zero
  EXPECT_EQ(cos_3600[600], 16383);
  EXPECT_EQ(cos_3600[3000], 16383);
  EXPECT_EQ(sin_3600[2100], -16382);
  EXPECT_EQ(sin_3600[300], 16383);
  build_rotation(0, 0, 0);
  const int16_t identity[9] = {32766, 0, 0, 0, 32766, 0, 0, 0, 32766};
  for (int i = 0; i < 9; i++) EXPECT_EQ(renderer.rotation[i], identity[i]) << i;
  build_rotation(-2700, 3600 + 900, 7200);  // angles reduce into 0..3599
  EXPECT_EQ(renderer.rotation[5], 32767);   // m5 = sin a
  EXPECT_EQ(renderer.rotation[8], 0);
}

}  // namespace
