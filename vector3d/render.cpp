// render.cpp -- drawing a scene frame: projection factors, view matrices, object depth and
// order, per-object transform and projection, culling, lighting and the clipping stages.
#include <cmath>
#include <cstring>

#include "fx/fx.h"
#include "host/display.h"
#include "vector3d/vector3d_internal.h"

namespace vector3d {

// ---------------------------------------------------------------------------------------------
// The fov table
// ---------------------------------------------------------------------------------------------

namespace {

// Focal lengths in 8.8, indexed by half-angle in units of pi/512.
struct FovTable {
  uint16_t entry[256];
};

// Entry 0 is 32767; entry i = min(32767, floor(256 / tan(i pi / 512))).
FovTable make_fov_table() {
  FovTable t{};
  t.entry[0] = 32767;
  // Starts at 1 because tan(0) is 0 and cannot be a divisor. Entry 1 would be about 41721 and is
  // held to 32767; entry 2 is 20859.
  for (int i = 1; i < 256; i++) {
    double v = std::floor(256.0 / std::tan(i * 3.14159265358979323846 / 512.0));
    t.entry[i] = static_cast<uint16_t>(v > 32767.0 ? 32767.0 : v);
  }
  return t;
}

// Filled during static initialisation, so the static initialisers of other source files cannot
// count on its values yet.
const FovTable kFov = make_fov_table();

// Polygon scratch: two working polygons for the clipping stages and one span list.
struct RenderScratch {
  // polygon[0] is the polygon being drawn and polygon[1] receives the output of each clipping
  // stage. Both, and the span list, are reused for every polygon, so only one can be in progress
  // at a time.
  WorkPolygon polygon[2];
  uint16_t spans[kSpanWords];
};
RenderScratch work;

}  // namespace

const uint16_t (&fov_table)[256] = kFov.entry;

// ---------------------------------------------------------------------------------------------
// Projection, matrices, depth
// ---------------------------------------------------------------------------------------------

// x factor from the fov table entry of the FOV value; y factor through the aspect.
void set_projection(int32_t fov) {
  Projection& pr = scene.projection;
  // The limits 512 and 16383 become table indices 8 and 255 after the shift, so a FOV of 0 or
  // below still gives a usable entry. FOV 8192 gives 4096, then index 64, whose entry is 618.
  int32_t i = fov >> 1;
  if (i < 512) i = 512;
  if (i > 16383) i = 16383;
  i >>= 6;
  // Scales the focal length by the half width of the window. With entry 618 and a half width of
  // 160 this is 98880 >> 8 = 386.
  pr.x_factor = static_cast<int32_t>(
      (static_cast<int64_t>(fov_table[i]) * (pr.right - pr.centre_x)) >> kRatioShift);
  pr.y_factor =
      static_cast<int32_t>((static_cast<int64_t>(pr.aspect) * pr.x_factor) >> kRatioShift);
}

void start_letterboxed_view(const uint8_t* palette) {
  // Replaces the whole projection, so the window, near and far limits and aspect used by later
  // frames all come from this view.
  scene.projection = kLetterboxView;
  fx::set_palette_block(palette, 0, 256);
  std::memset(host::display.display_memory, 0, sizeof host::display.display_memory);
  scene.fov = 0;
}

// view = camera matrix x placement, rotation and translation, 64-bit products.
void compose_view_matrix(Object& o) {
  const int32_t* e = scene.camera_matrix.m;
  // Works from a copy of the placement, so the result stays right even if view and placement point
  // to the same matrix. Words 0 to 8 are the rotation by rows, 9 to 11 the translation.
  int32_t m[12];
  for (int i = 0; i < 12; i++) m[i] = o.placement->m[i];
  int32_t* v = o.view->m;
  for (int r = 0; r < 3; r++) {
    for (int k = 0; k < 3; k++)
      v[3 * r + k] = fix_dot3(e[3 * r], e[3 * r + 1], e[3 * r + 2], m[k], m[3 + k], m[6 + k]);
    // The placement's translation is turned by the camera first, and only then is the camera's own
    // translation added.
    v[9 + r] =
        wrap_add32(fix_dot3(e[3 * r], e[3 * r + 1], e[3 * r + 2], m[9], m[10], m[11]), e[9 + r]);
  }
}

// Camera-space z of list 0's key vertex (full 32-bit coefficients).
int32_t object_depth(const Object& o) {
  const int32_t* m = o.view->m;
  // Without a list or vertices there is no key vertex to measure, so the translation's z stands
  // for the object.
  if (!o.order_lists[0] || o.vertex_count == 0) return m[11];
  // The second word of an order list is the index of its key vertex. The raw vertex is transformed
  // here because depths are needed before transform_and_project has run for this frame.
  int32_t key = rd16(o.order_lists[0] + 2);
  return wrap_add32(
      fix_dot3(m[6], m[7], m[8], vertex_x(o, key), vertex_y(o, key), vertex_z(o, key)), m[11]);
}

// Clamps a screen coordinate to 16 bits.
int16_t screen16(int64_t v) {
  // Clamping keeps a far-off point on its own side of the screen: 40000 becomes 32767, where a
  // plain cast would give -25536.
  return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// Bits 1 above, 2 below, 4 left, 8 right of the clip window.
uint16_t window_code(int64_t x, int64_t y) {
  const Projection& pr = scene.projection;
  // The bounds themselves count as inside. A point can carry two bits, such as 1 and 4 when it is
  // above and to the left.
  uint16_t code = 0;
  if (y < pr.top) code |= kClipAbove;
  if (y > pr.bottom) code |= kClipBelow;
  if (x < pr.left) code |= kClipLeft;
  if (x > pr.right) code |= kClipRight;
  return code;
}

// ---------------------------------------------------------------------------------------------
// Lighting
// ---------------------------------------------------------------------------------------------

// Light of a normal: its dot with the fixed light, shifted by level, held to 1..30.
int32_t light_value(const ScratchEntry& n, int32_t level) {
  if (level == 0) return 0;
  // Normal and light are both 1.14 vectors and the light has length of about 1.0, so the shifted
  // dot runs from about -128 to 128 and the sum from 0 to 256. A normal at right angles to the
  // light gives 128.
  int32_t l = ((n.y * 10603 + n.z * 3030 + n.x * 12118) >> 21) + 128;
  l = l < 0 ? 0 : l > 255 ? 255 : l;
  // Level 3 shifts by 3 and level 1 by 5, so full light 255 gives 31, held to 30, or 7. The lower
  // limit of 1 keeps a lit face one step above its base colour.
  l >>= 6 - level;
  return l < 1 ? 1 : l > 30 ? 30 : l;
}

// ---------------------------------------------------------------------------------------------
// Clipping
// ---------------------------------------------------------------------------------------------

namespace {

// Near stage: edges crossing z = near get a point projected at the near plane.
int32_t clip_near(const WorkPolygon& in, WorkPolygon& out, uint16_t& or_codes, bool smooth) {
  const Projection& pr = scene.projection;
  int32_t n = 0;
  // Walks the closed outline: a vertex in front of the plane is kept, and an edge that changes
  // sides adds its crossing point. A convex polygon crosses at most twice and loses at least one
  // vertex, so it grows by one at most, which kWorkVertices allows for.
  for (int32_t i = 0; i < in.count; i++) {
    const PolyPoint& p = in.v[i];
    const PolyPoint& q = in.v[i + 1 == in.count ? 0 : i + 1];
    int32_t zp = p.ref->z, zq = q.ref->z;
    bool p_in = zp >= pr.near_z, q_in = zq >= pr.near_z;
    if (p_in) out.v[n++] = p;
    if (p_in == q_in) continue;
    // Interpolation starts from the farther end whichever way the edge is walked, so two polygons
    // sharing an edge get the same cut point. The ends lie on opposite sides, so den is above 0.
    // With z 300 and 100 and near_z 200 the cut is halfway, 100 / 200.
    const ScratchEntry& a = zp > zq ? *p.ref : *q.ref;
    const ScratchEntry& b = zp > zq ? *q.ref : *p.ref;
    int64_t num = static_cast<int64_t>(a.z) - pr.near_z, den = static_cast<int64_t>(a.z) - b.z;
    int64_t x = a.x + (static_cast<int64_t>(b.x) - a.x) * num / den;
    int64_t y = a.y + (static_cast<int64_t>(b.y) - a.y) * num / den;
    int64_t sx = pr.centre_x + x * pr.x_factor / pr.near_z;
    int64_t sy = pr.centre_y + y * pr.y_factor / pr.near_z;
    PolyPoint& r = out.v[n++];
    r.x = screen16(sx);
    r.y = screen16(sy);
    // ref still names the edge's start vertex, whose z is not that of the cut point. That is
    // harmless because no later stage reads z through ref.
    r.ref = p.ref;
    r.shade = p.shade;
    // The shade runs from p to q, so its fraction is measured from p. When p is the nearer end,
    // numerator and denominator are both negative and the fraction stays between 0 and 1.
    if (smooth)
      r.shade = static_cast<uint16_t>(p.shade + (static_cast<int64_t>(q.shade) - p.shade) *
                                                    (static_cast<int64_t>(zp) - pr.near_z) /
                                                    (static_cast<int64_t>(zp) - zq));
    // A cut point may lie outside a window edge that no vertex had crossed. Adding its bits makes
    // clip_polygon run the stages it needs.
    or_codes |= window_code(r.x, r.y);
  }
  return n;
}

// One window stage: axis 1 clips y (top or bottom), axis 0 clips x; below selects the side
// where values under the bound are outside.
int32_t clip_window(const WorkPolygon& in, WorkPolygon& out, int32_t bound, bool below,
                    bool y_axis) {
  int32_t n = 0;
  for (int32_t i = 0; i < in.count; i++) {
    const PolyPoint& p = in.v[i];
    const PolyPoint& q = in.v[i + 1 == in.count ? 0 : i + 1];
    int32_t pc = y_axis ? p.y : p.x, qc = y_axis ? q.y : q.x;
    // A point exactly on the bound is kept, matching window_code.
    bool p_in = below ? pc >= bound : pc <= bound;
    bool q_in = below ? qc >= bound : qc <= bound;
    if (p_in) out.v[n++] = p;
    if (p_in == q_in) continue;
    int32_t d = qc - pc;
    int32_t po = y_axis ? p.x : p.y, qo = y_axis ? q.x : q.y;
    int32_t other = po, shade = p.shade;
    if (d != 0) {
      // The fraction is truncated to 1.14, so results can fall a pixel short. From (300, 10) to
      // (340, 50) with x bound 319, t is 7782 and y becomes 10 + 18 = 28, where exact arithmetic
      // gives 29.
      int64_t t = (static_cast<int64_t>(bound - pc) * kFixOne) / d;  // 1.14
      other = static_cast<int32_t>(po + ((t * (qo - po)) >> kFixShift));
      shade = static_cast<int32_t>(p.shade +
                                   ((t * (static_cast<int32_t>(q.shade) - p.shade)) >> kFixShift));
    }
    PolyPoint& r = out.v[n++];
    // The clipped coordinate is set to the bound itself and not interpolated, so rounding cannot
    // push it back outside.
    r.x = static_cast<int16_t>(y_axis ? other : bound);
    r.y = static_cast<int16_t>(y_axis ? bound : other);
    r.ref = p.ref;
    r.shade = static_cast<uint16_t>(shade);
  }
  return n;
}

}  // namespace

// Runs the stages named in or_codes in order; false once fewer than 3 vertices are left.
bool clip_polygon(WorkPolygon& poly, uint16_t or_codes, bool smooth) {
  const Projection& pr = scene.projection;
  // The stages write here and stage() copies the result back, so poly must not be this same
  // polygon.
  WorkPolygon& tmp = work.polygon[1];
  // Makes a stage's output the input of the next and reports whether an area is left. The caller's
  // polygon is therefore changed even when clipping ends in false.
  auto stage = [&](int32_t count) {
    tmp.colour = poly.colour;
    tmp.flags = poly.flags;
    tmp.count = count;
    poly.count = count;
    for (int32_t i = 0; i < count; i++) poly.v[i] = tmp.v[i];
    return count >= 3;
  };
  // The near stage must come first: it takes or_codes by reference and may set window bits that
  // the tests below look at. It is also the only one that works in camera space.
  if ((or_codes & kClipNear) && !stage(clip_near(poly, tmp, or_codes, smooth))) return false;
  if ((or_codes & kClipAbove) && !stage(clip_window(poly, tmp, pr.top, true, true))) return false;
  if ((or_codes & kClipBelow) && !stage(clip_window(poly, tmp, pr.bottom, false, true)))
    return false;
  if ((or_codes & kClipLeft) && !stage(clip_window(poly, tmp, pr.left, true, false))) return false;
  if ((or_codes & kClipRight) && !stage(clip_window(poly, tmp, pr.right, false, false)))
    return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Objects and frames
// ---------------------------------------------------------------------------------------------

namespace {

// Transforms vertices and normals and projects the vertices; false when every vertex lies
// outside one boundary.
bool transform_and_project(Object& o) {
  const Projection& pr = scene.projection;
  const int32_t* m = o.view->m;
  int32_t r[9];
  // Only the low 16 bits of each coefficient are used here, while object_depth uses the full
  // words.
  for (int i = 0; i < 9; i++) r[i] = fix_low16(m[i]);
  // Starts with all bits set, so an object without vertices ends with a nonzero code and is not
  // drawn.
  uint16_t and_codes = 0xFFFF;
  for (int32_t i = 0; i < o.vertex_count; i++) {
    const uint8_t* v = o.vertices + i * kVertexBytes;
    int32_t x = rds32(v), y = rds32(v + 4), z = rds32(v + 8);
    ScratchEntry& t = o.transformed[i];
    t.x = wrap_add32(fix_dot3(r[0], r[1], r[2], x, y, z), m[9]);
    t.y = wrap_add32(fix_dot3(r[3], r[4], r[5], x, y, z), m[10]);
    t.z = wrap_add32(fix_dot3(r[6], r[7], r[8], x, y, z), m[11]);
    t.normal = rd16(v + 12);
    uint16_t code = 0;
    // A vertex in front of the near plane is divided by near_z in place of its own z, which could
    // be zero or negative. Its screen position is provisional, as clip_near drops the vertex and
    // projects new points on the plane.
    int32_t zu = t.z;
    if (t.z < pr.near_z) {
      zu = pr.near_z;
      code = kClipNear;
    } else if (t.z > pr.far_z) {
      code = kClipFar;
    }
    int64_t sy = pr.centre_y + static_cast<int64_t>(t.y) * pr.y_factor / zu;
    int64_t sx = pr.centre_x + static_cast<int64_t>(t.x) * pr.x_factor / zu;
    // Codes are taken from the 64-bit positions, before screen16 clamps them.
    code |= window_code(sx, sy);
    ProjectedVertex& pv = o.projected[i];
    pv.x = screen16(sx);
    pv.y = screen16(sy);
    pv.code = code;
    and_codes &= code;
  }
  for (int32_t i = 0; i < o.normal_count; i++) {
    const uint8_t* n = o.normals + i * kNormalBytes;
    // Normals are only rotated; adding the translation would change their direction.
    int32_t x = rds16(n), y = rds16(n + 2), z = rds16(n + 4);
    ScratchEntry& t = o.rotated_normals[i];
    t.x = static_cast<int16_t>(fix_dot3(r[0], r[1], r[2], x, y, z));
    t.y = static_cast<int16_t>(fix_dot3(r[3], r[4], r[5], x, y, z));
    t.z = static_cast<int16_t>(fix_dot3(r[6], r[7], r[8], x, y, z));
  }
  o.clip_and = and_codes;
  return and_codes == 0;
}

// The order list for this view: among lists 1..L-1 the one whose key vertex is nearest.
const uint8_t* choose_order_list(const Object& o) {
  // With several lists, list 0 is left out of the choice and serves object_depth only. With one it
  // is returned as it is, and may be null, which draw_object checks.
  if (o.order_list_count <= 1) return o.order_lists[0];
  int32_t best = 1;
  int32_t best_z = o.transformed[rd16(o.order_lists[1] + 2)].z;
  for (int32_t i = 2; i < o.order_list_count; i++) {
    int32_t z = o.transformed[rd16(o.order_lists[i] + 2)].z;
    // On equal depth the earlier list stays chosen. The z values come from transform_and_project,
    // which must have run for this view.
    if (z < best_z) {
      best_z = z;
      best = i;
    }
  }
  return o.order_lists[best];
}

// Culls, lights, clips and fills one polygon record.
void draw_polygon(const Object& o, const uint8_t* poly, uint8_t* target) {
  uint16_t raw_flags = rd16(poly);
  // The object's flags mask those of the polygon, except bits 8 to 11, which always come from the
  // polygon; bit 0 is also set when the object has it. The light level in bits 10 and 11 is thus
  // the polygon's own: 0x0C03 means three vertices at level 3.
  uint16_t flags = static_cast<uint16_t>((raw_flags & (o.flags | 0x0F00)) | (o.flags & 1));
  int32_t k = raw_flags & 0xFF;
  uint16_t colour_word = rd16(poly + 2);
  if (colour_word == kColourNeverDrawn || k < 3) return;
  const ScratchEntry& face = o.rotated_normals[rd16(poly + 4)];
  const uint8_t* index = poly + 6;
  if (!(flags & kPolyTwoSided)) {
    const ScratchEntry& v = o.transformed[rd16(index)];
    // The camera is the origin of this space, so the vertex is also the line of sight to it. A dot
    // of zero or more means the face is edge-on or turned away. One vertex is enough, since the
    // others lie in the same plane.
    int64_t dot = static_cast<int64_t>(face.x) * v.x + static_cast<int64_t>(face.y) * v.y +
                  static_cast<int64_t>(face.z) * v.z;
    if (dot >= 0) return;
  }
  WorkPolygon& wp = work.polygon[0];
  wp.count = k;
  wp.flags = flags;
  // and_codes collects the boundaries that every vertex is outside of, or_codes those that at
  // least one is. The first rejects the polygon, the second selects the clipping stages.
  uint16_t and_codes = 0xFF, or_codes = 0;
  for (int32_t i = 0; i < k; i++) {
    uint16_t vi = rd16(index + 2 * i);
    const ProjectedVertex& pv = o.projected[vi];
    wp.v[i].x = pv.x;
    wp.v[i].y = pv.y;
    wp.v[i].ref = &o.transformed[vi];
    and_codes &= pv.code & 0xFF;
    or_codes |= pv.code & 0xFF;
  }
  int32_t level = (flags >> 10) & 3;
  int32_t base = colour_word & 0xFF;
  bool smooth = flags & kPolySmooth;
  if (smooth) {
    wp.colour = static_cast<uint16_t>(base);
    for (int32_t i = 0; i < k; i++) {
      uint16_t nv = wp.v[i].ref->normal;
      // Index 0xFFFF marks a vertex without a normal of its own, which is lit by the face normal
      // instead.
      const ScratchEntry& n = nv == 0xFFFF ? face : o.rotated_normals[nv];
      // Shades are 8.8: base 32 with light 8 is stored as 40 * 256 = 10240.
      wp.v[i].shade = static_cast<uint16_t>((base + light_value(n, level)) * 256);
    }
  } else {
    wp.colour = static_cast<uint16_t>((base + light_value(face, level)) & 255);
    for (int32_t i = 0; i < k; i++) wp.v[i].shade = static_cast<uint16_t>(wp.colour * 256);
  }
  if (and_codes) return;
  if (or_codes && !clip_polygon(wp, or_codes, smooth)) return;
  build_span_list(wp, smooth, work.spans);
  if (smooth)
    fill_smooth_spans(work.spans, target);
  else
    fill_flat_spans(work.spans, target);
}

}  // namespace

// Transforms and projects, picks the order list and draws its polygons.
void draw_object(Object& o) {
  if (!(o.flags & 1)) return;
  if (!transform_and_project(o)) return;
  const uint8_t* list = choose_order_list(o);
  if (!list) return;
  uint8_t* target = host::display.display_memory;
  // The offsets start after the list's first two words and end with a 0, so no polygon can sit at
  // offset 0. There is no depth test, so later polygons cover earlier ones and the list's order
  // decides what is seen.
  for (const uint8_t* p = list + 4;; p += 2) {
    uint16_t offset = rd16(p);
    if (offset == 0) break;
    draw_polygon(o, o.polygons + offset, target);
  }
}

// Lists the visible slots with their depths, sorts them back to front, draws them.
void draw_scene_frame(int32_t fov, DepthRule rule) {
  Scene& s = scene;
  set_projection(fov);
  s.draw_count = 0;
  // Slot 0 is never drawn.
  for (int32_t i = 1; i < s.slot_count; i++) {
    Slot& slot = s.slots[i];
    if (!slot.visible) continue;
    s.draw_list[s.draw_count++] = i;
    // The view matrix has to be ready before object_depth reads it. The rule, if given, runs once
    // the depth is stored and before the sort uses it.
    compose_view_matrix(*slot.object);
    slot.depth = object_depth(*slot.object);
    if (rule) rule(i, slot);
  }
  // Insertion sort, largest depth first. Equal depths keep their slot order, so the higher slot is
  // painted later: depths 100, 300 and 200 in slots 1, 2 and 3 give the order 2, 3, 1.
  for (int32_t i = 1; i < s.draw_count; i++) {
    int32_t entry = s.draw_list[i], depth = s.slots[entry].depth, j = i;
    for (; j > 0 && s.slots[s.draw_list[j - 1]].depth < depth; j--)
      s.draw_list[j] = s.draw_list[j - 1];
    s.draw_list[j] = entry;
  }
  for (int32_t i = 0; i < s.draw_count; i++) draw_object(*s.slots[s.draw_list[i]].object);
}

}  // namespace vector3d
