// cube.cpp -- the second half of the plasma part: a cube flying along 136 blended keys, each face
// textured with a waving plasma, lit by a moving light through its 64-colour palette block,
// drawn into a 640 x 134 buffer whose middle 320 columns are shown with every row tripled.
#include <cmath>
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/plasma/plasma_internal.h"

namespace parts::plasma {

// ---------------------------------------------------------------------------------------------
// Tables and state
// ---------------------------------------------------------------------------------------------

constexpr int kScreenWidth = 320;
// A blend reads four keys in a row, so with 136 keys the last one that can start a blend is 132.
constexpr int32_t kLastKeyStart = kKeys - 4;
// The empty span is inside out, so the first span drawn on a row replaces both ends by the plain
// minimum and maximum tests in fill_row. erase_trail recognises untouched rows by the same pair.
constexpr uint16_t kEmptyLeft = kBufferWidth, kEmptyRight = 0;

// x, y, z offset, angles a1, a2, a3, light angles g, h (1/1024 turn); keys 36-135 rest.
// The cube rises into view (keys 4-5), turns at depth 500 while the light comes round, and from
// key 12 on draws back to 590, so that it is framed whole when the music ends it (near key
// 17); keys 32-35 bring it in to the resting depth of 500 for a longer song.
const int16_t kCubeKeys[kKeys][8] = {
    {0, 2000, 500, 0, 400, 600, 0, 0},
    {0, 2000, 500, 100, 500, 700, 0, 0},
    {0, 2000, 500, 200, 600, 800, 0, 0},
    {0, 2000, 500, 300, 700, 700, 0, 0},
    {0, 2000, 500, 400, 800, 600, 0, 0},
    {0, -150, 500, 500, 700, 500, 0, 0},
    {0, 0, 500, 600, 600, 400, 0, 0},
    {0, 0, 500, 700, 500, 300, 0, 0},
    {0, 0, 500, 800, 400, 200, 32, 0},
    {0, 0, 500, 700, 300, 100, 64, 0},
    {0, 0, 500, 600, 200, 0, 96, 0},
    {0, 0, 500, 500, 100, 100, 128, 0},
    {0, 0, 500, 400, 0, 200, 160, 0},
    {0, 0, 530, 300, 100, 300, 192, 0},
    {0, 0, 560, 200, 200, 400, 224, 0},
    {0, 0, 580, 100, 300, 500, 256, 0},
    {0, 0, 590, 0, 400, 600, 256, 0},
    {0, 0, 590, 100, 500, 700, 256, 0},
    {0, 0, 590, 200, 600, 800, 256, 0},
    {0, 0, 590, 300, 700, 700, 256, 0},
    {0, 0, 590, 400, 800, 600, 256, 0},
    {0, 0, 590, 500, 700, 500, 256, 0},
    {0, 0, 590, 600, 600, 400, 256, 0},
    {0, 0, 590, 700, 500, 300, 256, 0},
    {0, 0, 590, 800, 400, 200, 256, 0},
    {0, 0, 590, 700, 300, 100, 256, 0},
    {0, 0, 590, 600, 200, 0, 256, 0},
    {0, 0, 590, 500, 100, 100, 256, 0},
    {0, 0, 590, 400, 0, 200, 256, 0},
    {0, 0, 590, 300, 100, 300, 256, 0},
    {0, 0, 590, 200, 200, 400, 256, 0},
    {0, 0, 590, 100, 300, 500, 256, 0},
    {0, 0, 580, 0, 400, 400, 0, 128},
    {0, 0, 560, 100, 300, 300, 64, 256},
    {0, 0, 530, 200, 200, 200, 128, 384},
    {0, 0, 500, 100, 100, 100, 192, 512},
#define ZV_REST \
  { 0, 0, 500, 0, 0, 0, 256, 512 }
#define ZV_REST10 \
  ZV_REST, ZV_REST, ZV_REST, ZV_REST, ZV_REST, ZV_REST, ZV_REST, ZV_REST, ZV_REST, ZV_REST
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
    ZV_REST10,
#undef ZV_REST10
#undef ZV_REST
};

// The edges are 250 long, which makes the face normals in light_faces about 62,500 long; its
// divisor depends on that size.
constexpr int32_t kVertices[8][3] = {
    {125, 125, 125},  {125, -125, 125},  {-125, -125, 125},  {-125, 125, 125},
    {125, 125, -125}, {125, -125, -125}, {-125, -125, -125}, {-125, 125, -125},
};
// Four corners, then the texture (and palette block).
constexpr int32_t kFaces[6][5] = {
    {1, 2, 3, 0, 0}, {7, 6, 5, 4, 0}, {0, 4, 5, 1, 1},
    {1, 5, 6, 2, 2}, {2, 6, 7, 3, 1}, {3, 7, 4, 0, 2},
};
constexpr int32_t kTexturePoints[4][2] = {{64, 4}, {190, 4}, {190, 60}, {64, 60}};

CubeTables cube_tables;
// Carried from frame to frame: the buffer is never cleared as a whole, so its contents and the
// span ring must stay in step.
CubeState cube_state;

// The blending weights of four consecutive keys at fraction t / 256, rows 0..3.
static const int16_t* blend_weights() {
  // Four rows of 256 weights, scaled so that 32768 stands for one.
  return reinterpret_cast<const int16_t*>(DATA_BLOB(plasma_cube_blend_weights_bin).bytes);
}

// The wave sine has to come first, since the textures and the row wave are both read from it.
// transform_cube and light_faces need these tables before the first frame.
void build_cube_tables() {
  CubeTables& t = cube_tables;
  const double pi = 3.141592025756836;  // the value the sine was taken with
  for (int i = 0; i < 1024; i++)
    t.wave_sine[i] = static_cast<int32_t>(127 * std::sin(i * pi / 256));
  // Each texture bends a sine along the columns by another along the rows. The remainder is taken
  // twice because the sum can be negative: r = 0, m = 192 gives -126, which wraps to 386.
  for (int r = 0; r < 64; r++)
    for (int m = 0; m < 256; m++) {
      int at = ((4 * r + t.wave_sine[2 * m]) % 512 + 512) % 512;
      int d = t.wave_sine[at] / 4;
      // d lies in -31..31, so each texture stays within its own 64-colour block: 1..63, 65..127
      // and, after the byte wraps, 129..191. That lets light_faces dim one block without touching
      // the others.
      t.textures[0][256 * r + m] = static_cast<uint8_t>(d + 32);
      t.textures[1][256 * r + m] = static_cast<uint8_t>(d + 96);
      t.textures[2][256 * r + m] = static_cast<uint8_t>(d - 96);
    }
  // Every column of a row gets the same shift, so one byte fills the row. A full wave takes 64
  // rows.
  for (int q = 0; q < 128; q++)
    std::memset(t.wave_offsets[q], static_cast<uint8_t>(t.wave_sine[8 * q] / 3), 256);
  std::memset(t.base_palette, 0, sizeof t.base_palette);
  // Six ramps of 32 colours, two to a block, with components kept within 0..63. Entry 40 is ramp 1
  // at n = 8: (16, 16, 63). Entries from 192 on stay black.
  for (int e = 0; e < 192; e++) {
    int n = e & 31;
    uint8_t* c = t.base_palette + 3 * e;
    int rgb[6][3] = {{0, 0, 2 * n},  {2 * n, 2 * n, 63}, {2 * n, 0, 0},
                     {63, 2 * n, 0}, {n, 0, 2 * n / 3},  {31 - n, 2 * n, 21}};
    for (int k = 0; k < 3; k++) c[k] = static_cast<uint8_t>(rgb[e >> 5][k]);
  }
  const double two_pi = 2 * 3.14159265358979323846;
  for (int i = 0; i < 1024; i++) {
    int v = static_cast<int>(std::lround(32766 * std::sin(two_pi * i / 1024)));
    // The second half turn is raised by one, so the lowest value is -32765 while the highest is
    // 32766.
    t.sine[i] = static_cast<int16_t>(i > 512 ? v + 1 : v);
  }
}

// Has to run before the first frame of a showing. The cleared buffer matches the empty spans, and
// the zero levels match the black palette, since level 0 scales every colour to black.
void reset_cube() {
  CubeState& s = cube_state;
  s.frame_count = 0;
  std::memset(s.cam, 0, sizeof s.cam);
  std::memset(s.screen, 0, sizeof s.screen);
  std::memset(s.light, 0, sizeof s.light);
  std::memset(s.frame_palette, 0, sizeof s.frame_palette);
  s.visible_count = 0;
  std::memset(s.last_level, 0, sizeof s.last_level);
  std::memset(s.buffer, 0, sizeof s.buffer);
  for (auto& slot : s.ring)
    for (SpanEntry& e : slot) e = {kEmptyLeft, kEmptyRight};
  s.ring_index = 0;
}

// ---------------------------------------------------------------------------------------------
// Transform and light
// ---------------------------------------------------------------------------------------------

void blend_keys(int32_t p, int32_t* out) {
  // p counts in 1/256 of a key and must not be negative: 1028 is key 4 at fraction 4.
  int32_t s = p / 256, t = p % 256;
  if (s > kLastKeyStart) s = kLastKeyStart, t = 0;  // past the path: the last key holds
  // The weight rows run against the keys: row 3 belongs to the first key and row 0 to the fourth.
  const int16_t* w = blend_weights();
  for (int v = 0; v < 8; v++)
    out[v] = (w[3 * 256 + t] * kCubeKeys[s][v] + w[2 * 256 + t] * kCubeKeys[s + 1][v] +
              w[256 + t] * kCubeKeys[s + 2][v] + w[t] * kCubeKeys[s + 3][v]) /
             32768;
}

// The mask wraps any angle, negative ones too, into one turn of 1024 steps; the cosine reads a
// quarter turn ahead.
static int32_t sin16(int32_t i) { return cube_tables.sine[i & 1023]; }
static int32_t cos16(int32_t i) { return cube_tables.sine[(i + 256) & 1023]; }

void transform_cube() {
  CubeState& s = cube_state;
  int32_t k[8];
  // The path starts at key 4 and takes 64 frames for each key.
  blend_keys(4 * s.frame_count + 1024, k);
  int32_t sa = sin16(k[3]), ca = cos16(k[3]), sb = sin16(k[4]), cb = cos16(k[4]);
  int32_t se = sin16(k[5]), ce = cos16(k[5]);
  // Rotation matrix with 256 as one. A product of two sines carries 30 fraction bits, so 22 are
  // dropped. Triple products are first rounded back to 15 bits, or they would overflow 32 bits.
  int32_t m[3][3] = {
      {(cb * ce) >> 22, (cb * se) >> 22, (-sb) >> 7},
      {(sb * ((ce * sa + 16384) >> 15) - ca * se) >> 22,
       (se * ((sb * sa + 16384) >> 15) + ca * ce) >> 22, (cb * sa) >> 22},
      {(sb * ((ca * ce + 16384) >> 15) + se * sa) >> 22,
       (se * ((sb * ca + 16384) >> 15) - ce * sa) >> 22, (cb * ca) >> 22},
  };
  int32_t g = k[6], h = k[7];
  // The light is a direction about 127 long; g tilts it away from the y axis and h turns it around
  // that axis. With g = 0 it is (0, 127, 0).
  int32_t hs_g = sin16(g) >> 8, hc_g = cos16(g) >> 8, hs_h = sin16(h) >> 8, hc_h = cos16(h) >> 8;
  s.light[0] = (hs_h * hs_g) >> 7;
  s.light[1] = hc_g;
  s.light[2] = (hc_h * hs_g) >> 7;
  for (int v = 0; v < 8; v++) {
    int32_t x = kVertices[v][0], y = kVertices[v][1], z = kVertices[v][2];
    // The shifts by 1 and 7 together undo the matrix scale of 256. Rounding goes down: with no
    // rotation, 125 becomes 124.
    for (int r = 0; r < 3; r++)
      s.cam[v][r] =
          k[r] + ((((x * m[r][0]) >> 1) + ((z * m[r][2]) >> 1) + ((y * m[r][1]) >> 1)) >> 7);
    // Column 320 is the middle of the buffer. The vertical factor is smaller because copy_buffer
    // triples the rows. A point at x = y = 125 and depth 500 lands at column 384, row 101. A key
    // with too small a depth would bring the divisor to zero.
    s.screen[v][0] = 256 * s.cam[v][0] / s.cam[v][2] + 320;
    s.screen[v][1] = 142 * s.cam[v][1] / s.cam[v][2] + 66;
  }
}

void light_faces() {
  CubeState& s = cube_state;
  s.visible_count = 0;
  for (int f = 0; f < 6; f++) {
    const int32_t* v0 = s.cam[kFaces[f][0]];
    const int32_t* v1 = s.cam[kFaces[f][1]];
    const int32_t* v2 = s.cam[kFaces[f][2]];
    int32_t a[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
    int32_t b[3] = {v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
    // The corner order makes this normal point into the cube, so a face turned to the viewer at
    // the origin has a product of zero or more below.
    int32_t n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                    a[0] * b[1] - a[1] * b[0]};
    if (v0[0] * n[0] + v0[1] * n[1] + v0[2] * n[2] < 0) continue;
    // The product peaks near 62,500 x 127, about 7.9 million, so the level runs from about 1 to
    // 63, with 32 for a face edge-on to the light.
    int32_t level = (n[0] * s.light[0] + n[1] * s.light[1] + n[2] * s.light[2]) / 250000 + 32;
    int pos = s.visible_count++;
    s.visible[pos] = f;
    if (level != s.last_level[pos]) {
      // Opposite faces share a block, but they can never both face the viewer, so no two visible
      // faces want different levels in one block.
      int block = kFaces[f][4];
      for (int c = 64 * 3 * block; c < 64 * 3 * (block + 1); c++)
        s.frame_palette[c] = static_cast<uint8_t>((cube_tables.base_palette[c] * level) >> 6);
      s.last_level[pos] = level;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Face filling
// ---------------------------------------------------------------------------------------------

// One edge of a face: screen x and texture point in 16.16, their steps per row, its end row.
struct Edge {
  // `to` is the corner where the edge ends, from which fill_face starts the next one.
  int32_t x, u, v, dx, du, dv, end_row, to;
};

static Edge start_edge(const int32_t (*corner)[4], int from, int to) {
  const int32_t* p = corner[from];
  const int32_t* q = corner[to];
  int32_t rows = q[1] - p[1];
  // A level edge has no rows to divide by. Its steps are never used, because fill_face replaces an
  // edge that has already ended before drawing.
  if (rows == 0) rows = 1;
  return {p[0] * 65536 + 32768,
          p[2] * 65536 + 32768,
          p[3] * 65536 + 32768,
          (q[0] - p[0]) * 65536 / rows,
          (q[2] - p[2]) * 65536 / rows,
          (q[3] - p[3]) * 65536 / rows,
          q[1],
          to};
}

// The texel of texture `tex` at texture point (u, v), 16.16, with this frame's row wave.
static inline uint8_t texel(const uint8_t* tex, int32_t u, int32_t v, int32_t phase) {
  // The shift depends on the texture row plus the frame's phase, so the wave travels through the
  // texture.
  int32_t iu = u >> 16, iv = v >> 16;
  return tex[256 * iv + iu + cube_tables.wave_offsets[(phase + iv) & 127][iu & 255]];
}

// Writes texel c into the pixels of 4-pixel group g selected by mask.
static inline void put_group(uint8_t* row, int32_t g, int mask, uint8_t c) {
  // Bit 0 of the mask is the leftmost pixel of the group.
  uint8_t* p = row + 4 * g;
  if (mask == 15) {
    std::memset(p, c, 4);
    return;
  }
  for (int j = 0; j < 4; j++)
    if (mask >> j & 1) p[j] = c;
}

static void fill_row(int32_t y, const Edge& l, const Edge& r, const uint8_t* tex, int32_t phase) {
  CubeState& s = cube_state;
  // The right edge is exclusive. Edges at 257 and 270 cover 257..269: mask 14 in group 64, groups
  // 65 and 66 whole, mask 3 in group 67.
  int32_t xl = l.x >> 16, xr = (r.x >> 16) - 1;
  SpanEntry& e = s.ring[s.ring_index][y];
  // Faces that share a row widen the same entry, so it ends up covering the whole cube on that
  // row.
  if (xl < e.left) e.left = static_cast<uint16_t>(xl < 0 ? 0 : xl);
  int32_t right = r.x >> 16;
  if (right > e.right) e.right = static_cast<uint16_t>(right > kBufferWidth ? kBufferWidth : right);
  // The cube's corners stay inside the buffer; keep the writes there whatever the keys do.
  if (xl < 0) xl = 0;
  if (xr > kBufferWidth - 1) xr = kBufferWidth - 1;
  int32_t gl = xl >> 2, gr = xr >> 2;
  if (gr < gl) return;
  static const int kLeftMask[4] = {15, 14, 12, 8}, kRightMask[4] = {1, 3, 7, 15};
  uint8_t* row = s.buffer[y];
  int lm = kLeftMask[xl & 3], rm = kRightMask[xr & 3];
  // Both ends fall in one group, so only pixels in both masks are written; for an empty span the
  // masks have no bit in common.
  if (gl == gr) {
    put_group(row, gl, lm & rm, texel(tex, l.u, l.v, phase));
    return;
  }
  put_group(row, gl, lm, texel(tex, l.u, l.v, phase));
  put_group(row, gr, rm, texel(tex, r.u, r.v, phase));
  // n is at least 1 here. Texture steps are taken once for each group, so inner pixels share a
  // texel in fours.
  int32_t n = gr - gl, du = (r.u - l.u) / n, dv = (r.v - l.v) / n, u = l.u, v = l.v;
  for (int32_t g = gl + 1; g < gr; g++) {
    u += du, v += dv;
    std::memset(row + 4 * g, texel(tex, u, v, phase), 4);
  }
}

static void fill_face(int f, int32_t phase) {
  const CubeState& s = cube_state;
  int32_t corner[4][4];  // sx, sy, u, v
  for (int i = 0; i < 4; i++) {
    corner[i][0] = s.screen[kFaces[f][i]][0];
    corner[i][1] = s.screen[kFaces[f][i]][1];
    corner[i][2] = kTexturePoints[i][0];
    corner[i][3] = kTexturePoints[i][1];
  }
  // Walking starts at the highest corner; the right edge follows the corners forwards and the left
  // one backwards, until they meet at the bottom.
  int top = 0;
  for (int i = 1; i < 4; i++)
    if (corner[i][1] < corner[top][1]) top = i;
  Edge right = start_edge(corner, top, (top + 1) & 3),
       left = start_edge(corner, top, (top + 3) & 3);
  const uint8_t* tex = cube_tables.textures[kFaces[f][4]];
  int changes = 0;
  for (int32_t y = corner[top][1];; y++) {
    bool end_l = y >= left.end_row, end_r = y >= right.end_row;
    // Loops because a new edge may be level or already over. Two changes pass the side corners and
    // two more happen at the bottom, so the fourth change means the face is done.
    while (end_l || end_r) {
      if (end_r) right = start_edge(corner, right.to, (right.to + 1) & 3), changes++;
      if (end_l) left = start_edge(corner, left.to, (left.to + 3) & 3), changes++;
      if (changes >= 4) return;
      end_l = y >= left.end_row, end_r = y >= right.end_row;
    }
    if (y >= kBufferRows) return;
    // Rows above the buffer are not drawn, but the edges still step through them to arrive at row
    // 0 with the right values.
    if (y >= 0) fill_row(y, left, right, tex, phase);
    left.x += left.dx, left.u += left.du, left.v += left.dv;
    right.x += right.dx, right.u += right.du, right.v += right.dv;
  }
}

void fill_faces() {
  const CubeState& s = cube_state;
  // Wrapping at 64 leaves no jump, as the row wave repeats after 64 rows.
  int32_t phase = (s.frame_count + 1) & 63;
  // No depth sorting is needed: the visible faces of a convex body do not cover one another.
  for (int i = 0; i < s.visible_count; i++) fill_face(s.visible[i], phase);
}

void copy_buffer(uint8_t* screen) {
  const CubeState& s = cube_state;
  // Starting at column 160 brings the buffer's middle to the middle of the screen; the side
  // margins catch parts of the cube that reach past it.
  for (int r = 0; r < kBufferRows; r++)
    for (int k = 0; k < 3; k++)
      std::memcpy(screen + (3 * r + k) * kScreenWidth, s.buffer[r] + 160, kScreenWidth);
}

// Clears what the previous frame drew outside the current spans, then moves to the next slot. Must
// run once after each fill_faces.
void erase_trail() {
  CubeState& s = cube_state;
  int cur = s.ring_index, prev = (cur + kRingSlots - 1) % kRingSlots;
  s.ring_index = (cur + 1) % kRingSlots;
  for (int y = 0; y < kBufferRows; y++) {
    SpanEntry& p = s.ring[prev][y];
    if (p.left == kEmptyLeft && p.right == kEmptyRight) continue;
    const SpanEntry& c = s.ring[cur][y];
    // With a previous left end of 200 and a current one of 210, columns 200..209 are cleared. On a
    // row the cube has left, the empty span's left end clears through to the buffer's edge.
    if (c.left > p.left) std::memset(s.buffer[y] + p.left, 0, static_cast<size_t>(c.left - p.left));
    if (p.right > c.right) {
      int last = p.right < kBufferWidth ? p.right : kBufferWidth - 1;
      if (last >= c.right + 1)
        std::memset(s.buffer[y] + c.right + 1, 0, static_cast<size_t>(last - c.right));
    }
    // Emptied so that the slot can collect fresh spans when the ring comes round to it.
    p = {kEmptyLeft, kEmptyRight};
  }
}

// ---------------------------------------------------------------------------------------------
// The cube sub-scene
// ---------------------------------------------------------------------------------------------

void cube_scene() {
  CubeState& s = cube_state;
  host::reset_display(kScreenWidth, 400, 0.0f);
  if (!fx::wait_until([] { return cube_wait_over(music::music_sync_value()); })) return;
  while (cube_runs(music::music_sync_value())) {
    host::wait_frame();
    s.frame_count++;
    // light_faces runs later in the loop, so this palette holds the levels of the previous pass,
    // and is black on the first.
    fx::set_palette_block(s.frame_palette, 0, 256);
    // The order matters: lighting needs the turned corners, and filling needs the list of visible
    // faces that lighting makes.
    transform_cube();
    light_faces();
    fill_faces();
    copy_buffer(host::display.display_memory);
    host::present_frame();
    // Comes after the copy, so the picture shown still has the previous frame's remains around the
    // cube.
    erase_trail();
    if (host::quit_flag) break;
  }
}

}  // namespace parts::plasma
