// translucent.cpp -- the polyhedra's XOR-toggle translucent polygon renderer: rotation, transform
// and projection of a polyhedron, face colouring through palette slots, edges into a pool, the
// sorted toggle list of a frame and the painter that rewrites only what changed.
#include "parts/polyhedra/translucent.h"

#include <cmath>
#include <cstring>

#include "host/display.h"

namespace parts::polyhedra {

// ---------------------------------------------------------------------------------------------
// The two shipped objects: a cube with a four-sided pyramid on each face (14 vertices, 24
// triangles), half-edge a and apex distance b
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kFaceWords = 24 * 5 + 1;

struct StarCube {
  int32_t vertices[14][3];
  uint16_t faces[kFaceWords];
};

constexpr uint16_t kFaceIndices[24][3] = {
    {0, 1, 8},  {1, 2, 8},  {2, 3, 8},  {3, 0, 8},  {2, 1, 10}, {1, 5, 10}, {5, 6, 10}, {6, 2, 10},
    {2, 6, 12}, {6, 7, 12}, {7, 3, 12}, {3, 2, 12}, {0, 3, 11}, {3, 7, 11}, {7, 4, 11}, {4, 0, 11},
    {5, 1, 13}, {1, 0, 13}, {0, 4, 13}, {4, 5, 13}, {5, 4, 9},  {4, 7, 9},  {7, 6, 9},  {6, 5, 9}};

// parity: false gives face i the colour word 0x4000 + 2 (i + 1); true gives even faces 0x4004
// and odd faces 0x4002.
constexpr StarCube make_star_cube(int32_t a, int32_t b, bool parity) {
  StarCube s{};
  const int32_t corners[8][3] = {{-a, -a, -a}, {a, -a, -a}, {a, a, -a}, {-a, a, -a},
                                 {-a, -a, a},  {a, -a, a},  {a, a, a},  {-a, a, a}};
  const int32_t apexes[6][3] = {{0, 0, -b}, {0, 0, b}, {b, 0, 0},
                                {-b, 0, 0}, {0, b, 0}, {0, -b, 0}};
  for (int i = 0; i < 8; i++)
    for (int c = 0; c < 3; c++) s.vertices[i][c] = corners[i][c];
  for (int i = 0; i < 6; i++)
    for (int c = 0; c < 3; c++) s.vertices[8 + i][c] = apexes[i][c];
  for (int i = 0; i < 24; i++) {
    uint16_t* f = s.faces + 5 * i;
    f[0] = 3;
    f[1] = parity ? static_cast<uint16_t>(i % 2 == 0 ? 0x4004 : 0x4002)
                  : static_cast<uint16_t>(0x4000 + 2 * (i + 1));
    for (int k = 0; k < 3; k++) f[2 + k] = kFaceIndices[i][k];
  }
  s.faces[kFaceWords - 1] = 0;
  return s;
}

constexpr StarCube kStarCubeA = make_star_cube(5000, 8500, false);
constexpr StarCube kStarCubeB = make_star_cube(5940, 10395, true);

}  // namespace

const Object polyhedron_a = {14, kStarCubeA.vertices, kStarCubeA.faces};
const Object polyhedron_b = {14, kStarCubeB.vertices, kStarCubeB.faces};

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

TranslucentState renderer;
ColourSlots colour_slots;

namespace {

int16_t sin_storage[3600], cos_storage[3600];

// 32767 x sin and cos of i/10 degrees, plus 0.5, truncated toward zero (in doubles), with the
// three entries at exact halves that come out one lower.
bool fill_angle_tables() {
  for (int i = 0; i < 3600; i++) {
    double a = i / 10.0 * M_PI / 180.0;
    sin_storage[i] = static_cast<int16_t>(std::trunc(32767.0 * std::sin(a) + 0.5));
    cos_storage[i] = static_cast<int16_t>(std::trunc(32767.0 * std::cos(a) + 0.5));
  }
  cos_storage[600] = cos_storage[3000] = 16383;
  sin_storage[2100] = -16382;
  return true;
}
const bool angle_tables_filled = fill_angle_tables();

}  // namespace

const int16_t (&sin_3600)[3600] = sin_storage;
const int16_t (&cos_3600)[3600] = cos_storage;

// ---------------------------------------------------------------------------------------------
// Frame set-up
// ---------------------------------------------------------------------------------------------

void reset_renderer() {
  TranslucentState& r = renderer;
  std::memset(r.edge_pool, 0, sizeof r.edge_pool);
  std::memset(r.edge_heads, 0, sizeof r.edge_heads);
  std::memset(r.active_edges, 0, sizeof r.active_edges);
  std::memset(r.toggle_lists, 0, sizeof r.toggle_lists);
  std::memset(r.background_copy, 0, sizeof r.background_copy);
  std::memset(r.transformed, 0, sizeof r.transformed);
  std::memset(r.screen_points, 0, sizeof r.screen_points);
  std::memset(r.polygon_buffer, 0, sizeof r.polygon_buffer);
  r.edge_count = 0;
  r.current_half = 0;
  r.shade_mode = 0;
  r.toggle_count = r.painted_pixels = 0;
}

void begin_frame() {
  TranslucentState& r = renderer;
  r.edge_count = 0;
  r.current_half ^= 1;
  std::memset(r.edge_heads, 0, sizeof r.edge_heads);
  for (Toggle* half : r.toggle_lists)
    if (half[0].position == 0 && half[0].colour == 0) half[0] = {kEndPosition, 0};
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

namespace {

// p . q: the 1.15 product, truncated to a signed 16-bit value.
int16_t mul15(int16_t p, int16_t q) { return static_cast<int16_t>(p * q >> 15); }
int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

// An angle in tenths of a degree, reduced into 0..3599.
int32_t reduce_angle(int32_t a) {
  a %= 3600;
  return a < 0 ? a + 3600 : a;
}

}  // namespace

void build_rotation(int32_t angle1, int32_t angle2, int32_t angle3) {
  int32_t a = reduce_angle(angle1), b = reduce_angle(angle2), c = reduce_angle(angle3);
  int16_t sa = sin_3600[a], ca = cos_3600[a], sb = sin_3600[b], cb = cos_3600[b];
  int16_t sc = sin_3600[c], cc = cos_3600[c];
  int16_t* m = renderer.rotation;
  m[0] = wrap16(mul15(cc, cb) - mul15(mul15(sb, sa), sc));
  m[1] = wrap16(mul15(sc, cb) + mul15(cc, mul15(sb, sa)));
  m[2] = wrap16(-mul15(ca, sb));
  m[3] = wrap16(-mul15(sc, ca));
  m[4] = mul15(cc, ca);
  m[5] = sa;
  m[6] = wrap16(mul15(cc, sb) + mul15(mul15(cb, sa), sc));
  m[7] = wrap16(mul15(sc, sb) - mul15(mul15(cb, sa), cc));
  m[8] = mul15(ca, cb);
}

namespace {

// Rotated, scaled, offset and projected vertices of the object (at most kMaxVertices).
void transform_and_project(const Object& object, int32_t scale_x, int32_t scale_y, int32_t scale_z,
                           Vec3 offset, bool floor_clamp) {
  TranslucentState& r = renderer;
  const int16_t* m = r.rotation;
  int32_t count = object.vertex_count < kMaxVertices ? object.vertex_count : kMaxVertices;
  for (int32_t i = 0; i < count; i++) {
    int64_t x = object.vertices[i][0], y = object.vertices[i][1], z = object.vertices[i][2];
    int32_t r0 = static_cast<int32_t>((m[0] * x + m[1] * y + m[2] * z) >> 15);
    int32_t r1 = static_cast<int32_t>((m[3] * x + m[4] * y + m[5] * z) >> 15);
    int32_t r2 = static_cast<int32_t>((m[6] * x + m[7] * y + m[8] * z) >> 15);
    int32_t X = static_cast<int32_t>((int64_t{64} * scale_x * r0) >> 15) + offset.x;
    int32_t Y = static_cast<int32_t>((int64_t{64} * scale_y * r1) >> 15) + offset.y;
    int32_t Z = static_cast<int32_t>((int64_t{64} * scale_z * r2) >> 15) + offset.z;
    if (floor_clamp && Y >= 1500) Y = 1500;
    r.transformed[i][0] = X;
    r.transformed[i][1] = Y;
    r.transformed[i][2] = Z;
    int64_t depth = Z < 128 ? 128 : Z;
    r.screen_points[i].x = static_cast<int16_t>(int64_t{256} * X / depth + 160);
    r.screen_points[i].y = static_cast<int16_t>(int64_t{213} * Y / depth + 130);
  }
}

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void write16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Colours the faces into polygon_buffer (count 0 at the end). A face whose points all coincide
// draws nothing and is left out, so that its count cannot end the buffer early; a face whose
// polygon would not fit before the terminating count, or that names a vertex the object does
// not have, is left out as well.
void colour_faces(const Object& object, ColourFace colour_face) {
  TranslucentState& r = renderer;
  int32_t count_limit = object.vertex_count < kMaxVertices ? object.vertex_count : kMaxVertices;
  int32_t fill = 0;
  Point points[kPolygonBytes / 4];
  const uint16_t* f = object.faces;
  for (; f[0] != 0; f += 2 + f[0]) {
    int32_t k = f[0];
    uint16_t colour = f[1];
    const uint16_t* index = f + 2;
    int32_t n = 0;
    bool valid = true;
    int32_t last_index = -1, first_index = -1;
    for (int32_t i = 0; i < k; i++) {
      if (index[i] >= count_limit) valid = false;
      if (!valid || index[i] == last_index) continue;
      if (n == kPolygonBytes / 4) {
        valid = false;
        continue;
      }
      if (n == 0) first_index = index[i];
      points[n++] = r.screen_points[index[i]];
      last_index = index[i];
    }
    if (!valid) continue;
    if (n > 0 && last_index == first_index) n--;
    if (n == 0) continue;
    // Missing second or third points read as the first, which makes the facing value 0.
    Point p0 = points[0], p1 = n > 1 ? points[1] : p0, p2 = n > 2 ? points[2] : p0;
    int64_t facing = int64_t{p0.y - p2.y} * (p0.x - p1.x) - int64_t{p0.y - p1.y} * (p0.x - p2.x);
    colour = colour_face(static_cast<int32_t>(static_cast<uint32_t>(facing)), facing < 0, colour);
    int32_t bytes = 4 + 4 * n;
    if (fill + bytes + 2 > kPolygonBytes) continue;
    uint8_t* out = r.polygon_buffer + fill;
    write16(out, static_cast<uint16_t>(n));
    write16(out + 2, colour);
    for (int32_t i = 0; i < n; i++) {
      write16(out + 4 + 4 * i, static_cast<uint16_t>(points[i].x));
      write16(out + 6 + 4 * i, static_cast<uint16_t>(points[i].y));
    }
    fill += bytes;
  }
  write16(r.polygon_buffer + fill, 0);
}

// Adds the edges of every polygon in polygon_buffer. A polygon whose edges might not all fit in
// the pool is left out whole, so that every row stays closed (an even count of its toggles).
void add_polygon_edges() {
  TranslucentState& r = renderer;
  const uint8_t* p = r.polygon_buffer;
  for (int32_t n = read16(p); n != 0; p += 4 + 4 * n, n = read16(p)) {
    if (r.edge_count + n > kMaxEdges) continue;
    uint16_t colour = read16(p + 2);
    for (int32_t i = 0; i < n; i++) {
      const uint8_t* a = p + 4 + 4 * i;
      const uint8_t* b = p + 4 + 4 * ((i + 1) % n);
      add_edge(static_cast<int16_t>(read16(a)), static_cast<int16_t>(read16(a + 2)),
               static_cast<int16_t>(read16(b)), static_cast<int16_t>(read16(b + 2)), colour);
    }
  }
}

}  // namespace

void draw_object(const Object& object, int32_t angle1, int32_t angle2, int32_t angle3,
                 int32_t scale_x, int32_t scale_y, int32_t scale_z, Vec3 offset, bool floor_clamp,
                 ColourFace colour_face) {
  build_rotation(angle1, angle2, angle3);
  transform_and_project(object, scale_x, scale_y, scale_z, offset, floor_clamp);
  colour_faces(object, colour_face);
  add_polygon_edges();
}

// ---------------------------------------------------------------------------------------------
// Face colouring
// ---------------------------------------------------------------------------------------------

uint16_t colour_face_shaded(int32_t facing, bool back_facing, uint16_t colour_word) {
  ColourSlots& c = colour_slots;
  uint8_t key = static_cast<uint8_t>(colour_word);
  uint16_t high = colour_word & 0xFF00;
  bool blue = (key & 2) != 0;
  if (back_facing) {
    uint8_t s = c.slot_of_key[key];
    c.slot_of_key[key] = 0;
    if (s != 0) c.slot_in_use[s] = 0;
    return static_cast<uint16_t>(high | (blue ? 4 : 0));
  }
  int32_t shade =
      renderer.shade_mode == kShadeThreeQuarters ? (facing >> 8) + (facing >> 9) : facing >> 7;
  // A front face whose facing value overflowed its low 32 bits reads as unlit, not negative.
  shade = shade < 0 ? 0 : shade > 63 ? 63 : shade;
  uint8_t s = c.slot_of_key[key];
  if (s == 0) {
    s = 2;
    for (uint8_t t = 2; t <= 30; t += 2)
      if (!c.slot_in_use[t]) {
        s = t;
        break;
      }
    c.slot_in_use[s] = 1;
    c.slot_of_key[key] = s;
  }
  int32_t add_r = blue ? 0 : shade, add_g = blue ? shade / 2 : shade;
  static const uint8_t kBlack[48] = {};
  const uint8_t* base = renderer.base_palette ? renderer.base_palette : kBlack;
  host::dac_set_write_index(8 * s);
  for (int j = 0; j < 16; j++) {
    int32_t red = base[3 * j] / 4 + add_r, green = base[3 * j + 1] / 4 + add_g;
    int32_t blue_c = base[3 * j + 2] / 4 + shade;
    host::dac_write(red < 63 ? red : 63);
    host::dac_write(green < 63 ? green : 63);
    host::dac_write(blue_c < 63 ? blue_c : 63);
  }
  return static_cast<uint16_t>(high | (8 * s));
}

uint16_t colour_face_parity(int32_t, bool back_facing, uint16_t colour_word) {
  if (back_facing) return colour_word;
  return static_cast<uint16_t>((colour_word & 0xFF00) | ((colour_word >> 1) & 1));
}

// ---------------------------------------------------------------------------------------------
// Edges and toggles
// ---------------------------------------------------------------------------------------------

void add_edge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour) {
  TranslucentState& r = renderer;
  if (y0 == y1) return;
  int32_t top = y0, bottom = y1, x_top = x0, x_bottom = x1;
  if (y1 < y0) top = y1, bottom = y0, x_top = x1, x_bottom = x0;
  // 32-bit fixed point, wrapping as the registers do.
  int32_t slope =
      static_cast<int32_t>(static_cast<uint32_t>(x_bottom - x_top) << 16) / (bottom - top);
  int32_t x = static_cast<int32_t>(static_cast<uint32_t>(x_top) << 16);
  if (top < 0) {
    if (bottom <= 0) return;
    x = static_cast<int32_t>(static_cast<uint32_t>(x) -
                             static_cast<uint32_t>(top) * static_cast<uint32_t>(slope));
    top = 0;
  } else if (top > kRows - 1) {
    return;
  }
  if (r.edge_count == kMaxEdges) return;
  uint32_t* link = &r.edge_heads[top];
  while (*link != 0) {
    Edge& e = r.edge_pool[*link];
    if (e.bottom == bottom && e.x == x && e.slope == slope) {
      e.colour ^= colour & 0xFF;
      return;
    }
    link = &e.next;
  }
  uint32_t n = static_cast<uint32_t>(++r.edge_count);
  r.edge_pool[n] = {x, static_cast<int16_t>(top), static_cast<int16_t>(bottom), colour, 0, slope};
  *link = n;
}

void build_toggle_list() {
  TranslucentState& r = renderer;
  Toggle* list = r.toggle_lists[r.current_half];
  constexpr int32_t kToggleRoom = kHalfEntries - 2;  // the end entries always fit
  int32_t count = 0, active = 0;
  for (int32_t y = 0; y < kRows; y++) {
    for (uint32_t e = r.edge_heads[y]; e != 0; e = r.edge_pool[e].next)
      if (active < kMaxActiveEdges) r.active_edges[active++] = e;
    // Stable insertion sort by x: an entry moves left only past strictly greater x.
    for (int32_t i = 1; i < active; i++) {
      uint32_t e = r.active_edges[i];
      int32_t x = r.edge_pool[e].x, j = i;
      for (; j > 0 && r.edge_pool[r.active_edges[j - 1]].x > x; j--)
        r.active_edges[j] = r.active_edges[j - 1];
      r.active_edges[j] = e;
    }
    // A row whose toggles do not all fit is left out whole (it shows the background), so the
    // colour running along the list is 0 again at every row's end.
    int32_t row_start = count, kept = 0;
    bool row_fits = true;
    for (int32_t i = 0; i < active; i++) {
      Edge& e = r.edge_pool[r.active_edges[i]];
      if (y >= e.bottom) continue;
      r.active_edges[kept++] = r.active_edges[i];
      int32_t xs = e.x >> 16;
      xs = xs < 1 ? 1 : xs > kWidth - 1 ? kWidth - 1 : xs;
      uint16_t position = static_cast<uint16_t>(y * kWidth + xs);
      if (count > row_start && list[count - 1].position == position) {
        list[count - 1].colour ^= e.colour;
      } else if (count < kToggleRoom) {
        list[count++] = {position, e.colour};
      } else {
        row_fits = false;
      }
      e.x = static_cast<int32_t>(static_cast<uint32_t>(e.x) + static_cast<uint32_t>(e.slope));
    }
    active = kept;
    if (!row_fits) count = row_start;
  }
  list[count++] = {kLastPosition, 0};
  list[count++] = {kEndPosition, 0};
  r.toggle_count = count;
}

void paint_toggle_differences() {
  TranslucentState& r = renderer;
  const Toggle* now = r.toggle_lists[r.current_half];
  const Toggle* old = r.toggle_lists[r.current_half ^ 1];
  uint8_t* mem = host::display.display_memory;
  const uint8_t* bg = r.background_copy;
  uint32_t pos = 0;
  uint8_t new_colour = 0, old_colour = 0;
  int32_t painted = 0;
  auto paint_to = [&](uint32_t end) {
    if (new_colour == old_colour) return;
    for (uint32_t p = pos; p < end; p++) mem[p] = new_colour | bg[p];
    painted += static_cast<int32_t>(end - pos);
  };
  for (;;) {
    uint32_t po = old->position, pn = now->position;
    if (po <= pn) {
      if (po == kEndPosition && pn == kEndPosition) break;
      paint_to(po);
      pos = po;
      old_colour ^= static_cast<uint8_t>(old->colour);
      old++;
    } else {
      paint_to(pn);
      pos = pn;
      new_colour ^= static_cast<uint8_t>(now->colour);
      now++;
    }
  }
  r.painted_pixels = painted;
}

void end_frame() {
  build_toggle_list();
  paint_toggle_differences();
}

}  // namespace parts::polyhedra
