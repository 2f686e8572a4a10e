// polyhedra_renderer_test.cpp -- row 4's translucent renderer on tiny fixtures: overlapping and
// adjacent faces, the painter against the previous frame, overflow of each capacity, the
// colour slots, the angle tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/display.h"
#include "parts/polyhedra/translucent.h"

namespace {

using namespace parts::polyhedra;

uint8_t* mem() { return host::display.display_memory; }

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

class Renderer : public ::testing::Test {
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
TEST_F(Renderer, OverlappingFacesCombineByXorOverTheBackgroundByOr) {
  for (int i = 0; i < 64000; i++) renderer.background_copy[i] = static_cast<uint8_t>(i % 3);
  std::vector<Rect> rects = {{10, 5, 40, 30, 0x30}, {25, 20, 60, 50, 0x14}};
  frame(rects);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 70; x++) {
      bool covered = expected_pixel(rects, x, y, 0) != 0;
      uint8_t want = covered ? expected_pixel(rects, x, y, renderer.background_copy[y * 320 + x]) : 0;
      ASSERT_EQ(mem()[y * 320 + x], want) << x << "," << y;
    }
  EXPECT_EQ(mem()[25 * 320 + 30], (0x30 ^ 0x14) | renderer.background_copy[25 * 320 + 30]);
}

// An edge shared by two faces is stored once with both colours; a face reduced to two points
// gives two equal edges that cancel.
TEST_F(Renderer, SharedEdgesAreStoredOnceAndDegenerateFacesCancel) {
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
TEST_F(Renderer, TogglesAreClampedToColumns1To319) {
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
TEST_F(Renderer, PainterRewritesExactlyTheChangedPixels) {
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
TEST_F(Renderer, EachCapacityOverflowIsDroppedSafely) {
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
    int32_t x = -7000 + 350 * i, corners[4][2] = {{x, -500}, {x + 200, -500}, {x + 200, 500}, {x, 500}};
    for (auto& p : corners) vertices.insert(vertices.end(), {p[0], p[1], 0});
    uint16_t v = static_cast<uint16_t>(i % 21 * 4);  // vertex tables stop at 85 entries
    faces.insert(faces.end(), {4, 0x4010, v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                               static_cast<uint16_t>(v + 3)});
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
TEST_F(Renderer, EdgePoolOverflowDropsWholeFacesAndRowsStayClosed) {
  std::vector<int32_t> vertices;
  std::vector<uint16_t> faces;
  for (int i = 0; i < 21; i++) {
    int32_t x = -5800 + 560 * i, corners[4][2] = {{x, -100}, {x + 280, -100}, {x + 280, 100}, {x, 100}};
    for (auto& p : corners) vertices.insert(vertices.end(), {p[0], p[1], 0});
    uint16_t v = static_cast<uint16_t>(4 * i);
    faces.insert(faces.end(), {4, static_cast<uint16_t>(0x4000 | (16 << i % 4)), v,
                               static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                               static_cast<uint16_t>(v + 3)});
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
TEST_F(Renderer, ColourSlotsAndParity) {
  std::memset(&colour_slots, 0, sizeof colour_slots);
  static const uint8_t base[48] = {0, 0, 0, 40, 8, 60};
  renderer.base_palette = base;
  renderer.shade_mode = 9;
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
  renderer.shade_mode = 10;
  colour_face_shaded(512 * 20, true, 0x4006);
  EXPECT_EQ(colour_face_shaded(512 * 20, false, 0x4006), 0x4020);  // slot 4, freed by key 4
  // shade (10240 >> 8) + (10240 >> 9) = 60: red 10 + 0, green 2 + 30, blue 15 + 60 capped.
  EXPECT_EQ(host::display.palette[32 + 1], static_cast<uint32_t>(10 * 4 << 16 | 32 * 4 << 8 | 63 * 4));
  EXPECT_EQ(colour_face_parity(7, false, 0x4002), 0x4001);
  EXPECT_EQ(colour_face_parity(7, false, 0x4004), 0x4000);
  EXPECT_EQ(colour_face_parity(-7, true, 0x4004), 0x4004);
}

// The angle tables with their three half-way entries, and a quarter turn of each angle.
TEST_F(Renderer, AngleTablesAndRotation) {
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
