// engine_test.cpp -- the vector engine's edge cases: fov table and projection, lighting, span
// lists and fillers, the stream decoder, loading (copies, missing files, full pools), culling.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "vector3d/vector3d_internal.h"

namespace {

using namespace vector3d;
using Bytes = std::vector<uint8_t>;

// ---- fixtures built in code

void put16(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, int64_t v) {
  put16(b, static_cast<int>(v & 0xFFFF));
  put16(b, static_cast<int>((v >> 16) & 0xFFFF));
}
void chunk(Bytes& out, const char* tag, const Bytes& data) {
  out.insert(out.end(), tag, tag + 4);
  put32(out, static_cast<int64_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// A one-triangle object facing -z (towards a camera at the origin), with `vertices` in x, y
// at depth z; key vertex 0 for its single list.
Bytes triangle_object(std::vector<std::array<int, 3>> v, int colour = 40) {
  Bytes out, d;
  put16(d, static_cast<int>(v.size()));
  put16(d, 0);
  for (auto& p : v) {
    put32(d, p[0]);
    put32(d, p[1]);
    put32(d, p[2]);
    put16(d, 0xFFFF);
    put16(d, 0);
  }
  chunk(out, "VERT", d);
  d.clear();
  put16(d, 1);
  put16(d, 1);
  put16(d, 0), put16(d, 0), put16(d, -16384), put16(d, 0);
  chunk(out, "NORM", d);
  d.clear();
  put16(d, 0);
  put16(d, 3), put16(d, colour), put16(d, 0), put16(d, 0), put16(d, 1), put16(d, 2);
  chunk(out, "POLY", d);
  d.clear();
  put16(d, 4), put16(d, 0), put16(d, 2), put16(d, 0);
  chunk(out, "ORD0", d);
  chunk(out, "END ", {});
  return out;
}

Bytes header(std::vector<int> numbers) {
  Bytes h{'Q', 'Z', 252, 26, 0x10, 0x03, 0, 0};
  h.resize(784, 0);
  put16(h, static_cast<int>(numbers.size()) + 1);
  for (int n : numbers) put16(h, n);
  return h;
}

// Files for a test manifest; kept alive while the store points at them.
struct Files {
  std::vector<std::string> names;
  std::vector<Bytes> bytes;
  std::vector<assets::ManifestEntry> entries;
  void add(const std::string& name, Bytes b) {
    names.push_back(name);
    bytes.push_back(std::move(b));
  }
  void install() {
    entries.clear();
    for (size_t i = 0; i < names.size(); i++)
      entries.push_back({names[i].c_str(), assets::asset_name_key(names[i].c_str()),
                         bytes[i].data(), static_cast<int32_t>(bytes[i].size())});
    assets::register_files(entries.data(), static_cast<int>(entries.size()));
  }
};

// A scene "TST" with these object numbers, one triangle object per loaded number, and stream.
Files scene_files(std::vector<int> numbers, Bytes stream) {
  Files f;
  f.add("TST.00M", header(numbers));
  for (int n = 1; n <= 9; n++) {
    char name[16];
    std::snprintf(name, sizeof name, "TST.%03d", n);
    f.add(name, triangle_object({{-1000, -1000, 4000}, {1000, -1000, 4000}, {0, 1000, 4000}}));
  }
  f.add("TST.0AA", Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  f.add("TST.0AB", std::move(stream));
  return f;
}

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine();
    std::memset(host::display.display_memory, 0, 64000);
  }
  void TearDown() override { assets::register_builtin_files(); }
};

}  // namespace

// ---- projection and lighting

TEST_F(Engine, FovTableAndProjection) {
  const std::pair<int, int> entries[] = {{0, 32767}, {8, 5210},  {56, 715},
                                         {68, 577},  {128, 256}, {255, 1}};
  for (auto [i, v] : entries) EXPECT_EQ(fov_table[i], v) << i;
  const struct {
    int32_t fov, x_factor;
  } cases[] = {{0, 5210 * 160 >> 8},
               {1023, 5210 * 160 >> 8},
               {7168, 715 * 160 >> 8},
               {8704, 577 * 160 >> 8},
               {70000, 1 * 160 >> 8}};
  for (auto c : cases) {
    scene.projection.centre_x = 160;
    scene.projection.right = 320;
    scene.projection.aspect = 225;
    set_projection(c.fov);
    EXPECT_EQ(scene.projection.x_factor, c.x_factor) << c.fov;
    EXPECT_EQ(scene.projection.y_factor, 225 * c.x_factor >> 8) << c.fov;
  }
}

TEST_F(Engine, LightValues) {
  const struct {
    ScratchEntry n;
    int32_t level, light;
  } cases[] = {
      {{12118, 10603, 3030, 0, 0}, 3, 30},    // towards the light: 31 before the clamp
      {{-12118, -10603, -3030, 0, 0}, 3, 1},  // away from it: 0 before the clamp
      {{12118, 10603, 3030, 0, 0}, 0, 0},     // unlit
      {{0, 0, 0, 0, 0}, 2, 8},                // 128 >> 4
      {{0, 0, 0, 0, 0}, 1, 4},                // 128 >> 5
  };
  for (auto& c : cases) EXPECT_EQ(light_value(c.n, c.level), c.light) << c.level;
}

// ---- span lists and fillers

namespace {
int filled(int row) {
  int n = 0;
  for (int x = 0; x < 320; x++) n += host::display.display_memory[row * 320 + x] != 0;
  return n;
}
WorkPolygon polygon(std::vector<std::pair<int, int>> points, int colour) {
  WorkPolygon p{};
  p.count = static_cast<int32_t>(points.size());
  p.colour = static_cast<uint16_t>(colour);
  for (size_t i = 0; i < points.size(); i++) {
    p.v[i].x = static_cast<int16_t>(points[i].first);
    p.v[i].y = static_cast<int16_t>(points[i].second);
    p.v[i].shade = static_cast<uint16_t>(colour * 256);
  }
  return p;
}
}  // namespace

TEST_F(Engine, FlatSpans) {
  uint16_t words[kSpanWords];
  uint8_t* mem = host::display.display_memory;
  // Three vertices on one row: nothing.
  build_span_list(polygon({{10, 50}, {100, 50}, {60, 50}}, 7), false, words);
  fill_flat_spans(words, mem);
  EXPECT_EQ(filled(50), 0);
  // A rectangle to the right window edge: rows top..bottom-1, columns up to 318.
  build_span_list(polygon({{300, 10}, {319, 10}, {319, 20}, {300, 20}}, 9), false, words);
  fill_flat_spans(words, mem);
  EXPECT_EQ(filled(9), 0);
  EXPECT_EQ(filled(10), 19);
  EXPECT_EQ(filled(19), 19);
  EXPECT_EQ(filled(20), 0);
  EXPECT_EQ(mem[15 * 320 + 300], 9);
  EXPECT_EQ(mem[15 * 320 + 319], 0);
}

TEST_F(Engine, SmoothSpanGradient) {
  uint16_t words[kSpanWords];
  uint8_t* mem = host::display.display_memory;
  WorkPolygon p = polygon({{0, 10}, {10, 10}, {10, 12}, {0, 12}}, 0);
  p.v[0].shade = p.v[3].shade = 100 * 256;  // left
  p.v[1].shade = p.v[2].shade = 107 * 256;  // right
  build_span_list(p, true, words);
  fill_smooth_spans(words, mem);
  for (int k = 0; k < 10; k++) EXPECT_EQ(mem[10 * 320 + k], 100 + k * 7 / 10) << k;
}

// ---- the stream decoder

TEST_F(Engine, StreamRecords) {
  Bytes stream{0x80 | 1,  // show slot 1, no flags
               0x10 | 2, 0x15,
               5,        0xFE,
               3,            // slot 2: one-byte flags, x +5, y -2, z +3
               255,      0,  // frame end, FOV 0
               255,      0x80 | 0x20 | 1,
               0x80,     0x00,
               0x10,     0x00,  // 255 then a record: slot 1, m0 += 16
               255,      34,    // frame end, FOV 8704
               255,      255};  // stream end
  Files f = scene_files({1, 2, 1}, stream);
  f.install();
  ASSERT_EQ(load_scene("TST"), LoadResult::ok);
  EXPECT_EQ(scene.slots[3].object->vertices, scene.slots[1].object->vertices);  // a copy
  EXPECT_NE(scene.slots[3].object->placement, scene.slots[1].object->placement);
  EXPECT_EQ(apply_frame(), FrameResult::frame_end);
  EXPECT_EQ(scene.fov, 0);
  EXPECT_EQ(scene.slots[1].visible, 1);
  const int32_t* m2 = scene.slots[2].object->placement->m;
  EXPECT_EQ(m2[9], 5);
  EXPECT_EQ(m2[10], -2);
  EXPECT_EQ(m2[11], 3);
  EXPECT_EQ(apply_frame(), FrameResult::frame_end);
  EXPECT_EQ(scene.fov, 8704);
  EXPECT_EQ(scene.slots[1].object->placement->m[0], 16);
  EXPECT_EQ(apply_frame(), FrameResult::stream_end);
  EXPECT_TRUE(scene.stream_ended);
  EXPECT_EQ(scene.read_position, scene.stream_start[0]);
  EXPECT_EQ(scene.slots[2].object->placement->m[9], 0);  // matrices zeroed again
}

TEST_F(Engine, BadRecordsEndThePart) {
  const Bytes cases[] = {
      {255, 200, 0x80 | 3, 255, 0},  // prefix: slot 128 + 3, beyond the slot count
      {0x80 | 5, 255, 0},            // slot 5 of 4
      {0x30 | 1, 0xFF},              // a record running off the end of the file
  };
  for (const Bytes& s : cases) {
    reset_engine();
    Files f = scene_files({1, 2, 3}, s);
    f.install();
    ASSERT_EQ(load_scene("TST"), LoadResult::ok);
    EXPECT_EQ(apply_frame(), FrameResult::bad_record);
  }
}

// A frame whose last record is cut short: the records before it are applied once, however
// often the decoder is asked again, and the read position stays inside the stream.
TEST_F(Engine, ACutRecordIsNotReadTwice) {
  Bytes stream{0x10 | 2, 0x01, 5,  // slot 2: x += 5
               0x30 | 1, 0xFF};    // slot 1: three flag bytes promised, one there
  Files f = scene_files({1, 2}, stream);
  f.install();
  ASSERT_EQ(load_scene("TST"), LoadResult::ok);
  for (int call = 0; call < 3; call++) {
    EXPECT_EQ(apply_frame(), FrameResult::bad_record);
    EXPECT_EQ(scene.slots[2].object->placement->m[9], 5) << call;
    EXPECT_EQ(scene.read_position, scene.stream_end[0]) << call;
  }
}

// ---- loading

TEST_F(Engine, LoadingOpenCases) {
  Bytes end_only;
  chunk(end_only, "END ", {});
  Bytes unknown;
  chunk(unknown, "ZZZZ", Bytes(12, 0xEE));
  chunk(unknown, "END ", {});
  Bytes huge = triangle_object(std::vector<std::array<int, 3>>(kMaxProjected + 1, {0, 0, 4000}));
  const struct {
    std::vector<int> numbers;
    int replace;  // object number whose file is replaced (0: none)
    Bytes object;
    bool drop;  // remove that file instead
    LoadResult result;
  } cases[] = {
      {{1, 2, 1}, 0, {}, false, LoadResult::ok},
      {{1, 2, 1}, 1, end_only, false, LoadResult::ok},
      {{1, 2}, 2, unknown, false, LoadResult::ok},
      {{1, 3, 2}, 0, {}, false, LoadResult::bad_copy},  // 2 < 3 and no earlier slot holds 2
      {{1, 2}, 2, {}, true, LoadResult::missing_file},
      {{1, 2}, 2, huge, false, LoadResult::pool_full},
  };
  for (const auto& c : cases) {
    reset_engine();
    Files f = scene_files(c.numbers, {255, 0, 255, 255});
    if (c.replace) {
      f.bytes[c.replace] = c.object;
      if (c.drop) f.names[c.replace] = "gone";
    }
    f.install();
    EXPECT_EQ(load_scene("TST"), c.result);
  }
  // The END-only object: nothing in it, one empty list slot.
  reset_engine();
  Files f = scene_files({1}, {255, 255});
  f.bytes[1] = end_only;
  f.install();
  ASSERT_EQ(load_scene("TST"), LoadResult::ok);
  const Object& o = *scene.slots[1].object;
  EXPECT_EQ(o.vertex_count, 0);
  EXPECT_EQ(o.normal_count, 0);
  EXPECT_EQ(o.polygons, nullptr);
  EXPECT_EQ(o.order_list_count, 1);
  EXPECT_EQ(o.order_lists[0], nullptr);
}

// ---- drawing

TEST_F(Engine, DrawingCullingAndOrder) {
  Files f = scene_files({1, 2, 3}, {255, 255});
  f.bytes[3] =
      triangle_object({{-1000, -9000, 4000}, {1000, -9000, 4000}, {0, -8000, 4000}});  // above
  f.install();
  ASSERT_EQ(load_scene("TST"), LoadResult::ok);
  scene.camera_matrix.m[0] = scene.camera_matrix.m[4] = scene.camera_matrix.m[8] = kFixOne;
  for (int i = 1; i <= 3; i++) {
    int32_t* m = scene.slots[i].object->placement->m;
    m[0] = m[4] = m[8] = kFixOne;
    scene.slots[i].visible = 1;
  }
  draw_scene_frame(8704, nullptr);
  // Equal depths keep slot order; the object above the window is skipped before its polygons.
  ASSERT_EQ(scene.draw_count, 3);
  EXPECT_EQ(scene.draw_list[0], 1);
  EXPECT_EQ(scene.draw_list[1], 2);
  EXPECT_EQ(scene.draw_list[2], 3);
  EXPECT_EQ(scene.slots[3].object->clip_and & kClipAbove, kClipAbove);
  EXPECT_GT(filled(100), 0);  // the triangle facing the camera is drawn
  // Turned away (rotated half a turn about y), it is culled.
  std::memset(host::display.display_memory, 0, 64000);
  for (int i = 1; i <= 2; i++) {
    int32_t* m = scene.slots[i].object->placement->m;
    m[0] = m[8] = -kFixOne;
    m[11] = 8000;
  }
  draw_scene_frame(8704, nullptr);
  EXPECT_EQ(filled(100), 0);
}

// Polygons far larger than the screen: screen points beyond 16 bits keep their side of the
// window, so the clipped polygon covers what it should (a wrapped point would land far left).
TEST_F(Engine, HugePolygonAcrossTheNearPlane) {
  Files f = scene_files({1, 2}, {255, 255});
  f.bytes[1] = triangle_object({{-90000, -90000, 900}, {90000, -90000, 900}, {0, 200000, 100}});
  f.bytes[2] = triangle_object({{0, -90000, 900}, {90000, -90000, 900}, {0, 90000, 900}});
  f.install();
  ASSERT_EQ(load_scene("TST"), LoadResult::ok);
  Projection& pr = scene.projection;
  pr.top = 25;
  pr.bottom = 174;
  pr.near_z = 512;
  scene.camera_matrix.m[0] = scene.camera_matrix.m[4] = scene.camera_matrix.m[8] = kFixOne;
  int32_t* m = scene.slots[1].object->placement->m;
  m[0] = m[4] = m[8] = kFixOne;
  scene.slots[1].visible = 1;
  // The one behind the near plane fills the window (columns 0..318, rows 25..173).
  draw_scene_frame(7168, nullptr);
  EXPECT_EQ(filled(24), 0);
  EXPECT_EQ(filled(25), 319);
  EXPECT_EQ(filled(173), 319);
  EXPECT_EQ(filled(174), 0);
  // The one off to the right fills the right half, from the centre column on.
  std::memset(host::display.display_memory, 0, 64000);
  scene.slots[1].visible = 0;
  m = scene.slots[2].object->placement->m;
  m[0] = m[4] = m[8] = kFixOne;
  scene.slots[2].visible = 1;
  draw_scene_frame(7168, nullptr);
  EXPECT_EQ(filled(100), 319 - 160);
  EXPECT_EQ(host::display.display_memory[100 * 320 + 160], 40);
}

// One vertex behind the near plane, every projected vertex inside the window: the two near
// intersections land beyond the top, left and right edges, and the window stages still cut them.
TEST_F(Engine, NearIntersectionsOutsideTheWindow) {
  Files f = scene_files({1}, {255, 255});
  f.bytes[1] = triangle_object({{300, -100, 1000}, {0, 0, -5000}, {-300, -100, 1000}});
  f.install();
  ASSERT_EQ(load_scene("TST"), LoadResult::ok);
  Projection& pr = scene.projection;
  pr.top = 25;
  pr.bottom = 174;
  pr.centre_x = 159;
  pr.centre_y = 99;
  pr.near_z = 512;
  scene.camera_matrix.m[0] = scene.camera_matrix.m[4] = scene.camera_matrix.m[8] = kFixOne;
  int32_t* m = scene.slots[1].object->placement->m;
  m[0] = m[4] = m[8] = kFixOne;
  scene.slots[1].visible = 1;
  draw_scene_frame(7168, nullptr);
  const Object& o = *scene.slots[1].object;
  for (int i = 0; i < 3; i++) EXPECT_EQ(o.projected[i].code & 15, 0) << i;
  EXPECT_EQ(o.projected[1].code, kClipNear);
  // The intersections lie beyond the top edge too: rows 25..44 run from column 0 to 318.
  EXPECT_EQ(filled(24), 0);
  for (int y = 25; y < 45; y++) EXPECT_EQ(filled(y), 319) << y;
  EXPECT_EQ(filled(55), 0);
}

// Translations at the edge of 32 bits (a stream may add deltas without end): the camera's and
// the object's translations and the vertex offsets add with 32-bit wrap-around, as the
// machine's registers do; the sanitizer build fails on an overflow here.
TEST_F(Engine, TranslationsWrapInThirtyTwoBits) {
  Files f = scene_files({1}, {255, 255});
  f.install();
  ASSERT_EQ(load_scene("TST"), LoadResult::ok);
  int32_t* e = scene.camera_matrix.m;
  e[0] = e[4] = e[8] = kFixOne;
  e[9] = 2000000000;
  e[11] = 2000000000;
  int32_t* m = scene.slots[1].object->placement->m;
  m[0] = m[4] = m[8] = kFixOne;
  m[9] = 2000000000;
  m[11] = -2000000000;
  scene.slots[1].visible = 1;
  draw_scene_frame(8704, nullptr);
  const Object& o = *scene.slots[1].object;
  const int32_t tx = static_cast<int32_t>(4000000000u);  // 2e9 + 2e9 wrapped: -294967296
  EXPECT_EQ(o.view->m[9], tx);
  EXPECT_EQ(o.view->m[11], 0);
  EXPECT_EQ(scene.slots[1].depth, 4000);
  EXPECT_EQ(o.transformed[0].x, tx - 1000);
  EXPECT_EQ(o.transformed[1].x, tx + 1000);
  // Pushed to the top edge, the vertex offset wraps too.
  m[9] = 2147483000;
  e[9] = 0;
  draw_scene_frame(8704, nullptr);
  EXPECT_EQ(o.transformed[1].x, static_cast<int32_t>(2147483000u + 1000u));
}
