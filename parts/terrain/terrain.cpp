// terrain.cpp -- a flight over a height-mapped landscape at sunset. Each screen column
// is a ray marched front to back over the tiling height map; a step that rises above the
// column's occlusion horizon fills the rows up to it, in the colour of its texel seen through
// the haze of its distance. The sky and the low sun fill what the land leaves open. The flight
// comes out of black and goes back to black before the music's next section.
#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <bit>
#include <cstdlib>
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/parts.h"
#include "parts/terrain/terrain_internal.h"

namespace parts::terrain {

// ---------------------------------------------------------------------------------------------
// Constants, types and globals
// ---------------------------------------------------------------------------------------------

constexpr int kSteps = 208;         // depth steps per column
constexpr int kHorizon = 64;        // screen row of the horizon with no roll
constexpr int kNearZ = 512;         // first depth, in 1/256 texel (nearer is below the screen)
constexpr int kVerticalScale = 42;  // rows per height unit at a depth of one texel
constexpr int kHalfView = 39322;    // tangent of half the view's width, 16.16 (about 62 degrees)
constexpr int kPathStart = 0;       // path frame of the first picture
constexpr int kSunRadius = 7;       // columns
constexpr int kHaloSize = 64;       // columns and rows of the glow around the sun
constexpr int kHeightLimit = 255 * 256;  // the highest height a map can hold, 1/256 units
constexpr int kGlintFrom = 6 * 256;      // nearest depth whose water glints, 1/256 texel
constexpr int kFineUntil = 48 * 256;  // depth to which a step's colour is dithered between texels
constexpr int kFineSpan = 16;         // tallest span, in rows, whose colour is dithered too
constexpr int kNearWindow = 16;       // texels around the eye whose peak bounds the nearest steps
constexpr int kSkyTable = 512;        // rows above the horizon the sky table covers, from -64

constexpr int kWindowLevels = 9;                       // block sizes 1 .. 256 cells
constexpr int kWindowBytes = (4 * 65536 - 1) / 3 + 1;  // 65,536 + 16,384 + ... + 1
constexpr int kGuard = 16;                  // bytes before each drawn column (one span store)
constexpr int kColumnBytes = kGuard + 208;  // a column's guard and rows, padded to 16

// One depth step of every column: rule-built but for the two terms of the frame's eye height.
struct DepthStep {
  int32_t z;           // depth of the step, 1/256 texel
  int32_t z_whole;     // z >> 8 and z & 255: a ray's place is its start + advance x z_whole +
  int32_t z_part;      // (advance x z_part >> 8), in 32 bits
  int32_t scale;       // rows x 65,536 per 1/256 height unit at that depth
  int32_t cell_scale;  // scale x 256: rows x 65,536 per whole height unit
  int32_t haze;        // haze level x 16
  int32_t shade;       // the palette's first entry at the step's haze level
  int32_t farther;     // what the next haze level adds to an entry (0 at the last)
  int32_t glint;       // half-width in columns of the sun's path on the water (0: none)
  int32_t fine;        // 1 where a texel is large enough on the screen to be dithered into the next
  int32_t eye_scale;   // per frame: the eye height x scale
  int32_t peak_rows;   // per frame: rows below the horizon of the map's peak (negative: above)
};

struct TerrainState {
  // Rule-built, once per run.
  DepthStep steps[kSteps];
  int32_t column_u[kWidth];  // the column's sideways slope, 16.16
  uint16_t sky[kSkyTable];   // sky level x 16 by rows above the horizon (+64)
  // The sky's colours away from the sun, dithered: by column phase, the horizon row's phase,
  // and rows from the table's top (kSkyTable - 65 rows above the horizon) down, so that a
  // column's sky is one copy.
  uint8_t sky_colours[4][4][kSkyTable];
  uint16_t halo[kHaloSize][kHaloSize];  // glow x 16 added near the sun, by |dx|, |dy|
  // The same by |dx| and rows from kHaloSize - 1 above the sun's centre to as many below, the
  // sky's levels from the table's top down, and the dither by column phase and row: a column's
  // glow is a sum of three lines.
  uint16_t glow_rows[kHaloSize][2 * kHaloSize - 1];
  uint16_t sky_down[kSkyTable];
  uint16_t dither_rows[4][kHeight];
  uint8_t cell_peak[kMapSize * kMapSize + 3];  // the highest of each texel cell's four corners
                                               // (three bytes more for 32-bit vector reads)
  int32_t map_peak;                            // the highest height on the map, 1/256 units
  uint32_t dither_mask[4][16];  // by column phase and haze fraction: 0xFF in byte j where the
                                // row phase j takes the farther haze level
  // Each cell's four corners in one word (x, x + 1, then the same on row y + 1, a byte each),
  // the colours with three bytes more for 32-bit vector reads, and the dither masks of eight
  // columns from a multiple of 8 by haze fraction.
  uint32_t cell_corners[kMapSize * kMapSize];
  uint8_t colours[kMapSize * kMapSize + 3];
  alignas(32) uint32_t dither_lanes[16][8];
  // The highest corner of any cell in 2 x 2 blocks of 2^L x 2^L cells from each block (L =
  // 0..8, tiling), level L from window_from[L], so that eight steps whose cells lie within one
  // such window are passed over at once when even its highest cannot rise above the reach.
  int32_t window_from[kWindowLevels];
  uint8_t window_peak[kWindowBytes + 3];
  // Per frame: the view drawn column by column, each column's rows in a line after a guard
  // that a span's last store may run into, then turned into the display's rows.
  alignas(16) uint8_t columns[kWidth][kColumnBytes];
  // Per frame.
  uint8_t palette[768];  // the landscape's own colours
  uint8_t faded[768];
};
static TerrainState state;

// Path key of frame f of the loop.
static PathKey path_key(int32_t f) {
  const uint8_t* p = DATA_BLOB(terrain_path_bin).bytes + (f % kPathFrames) * kPathKeyBytes;
  auto u16 = [p](int i) { return static_cast<uint16_t>(p[i] | p[i + 1] << 8); };
  return {u16(0), u16(2), u16(4), u16(6), static_cast<int16_t>(u16(8))};
}

// cos and sin of a 65,536-to-the-turn angle, amplitude 256.
static int32_t cos256(uint32_t a) { return fx::sine_1024[((a >> 6) + 256) & 1023]; }
static int32_t sin256(uint32_t a) { return fx::sine_1024[(a >> 6) & 1023]; }

// Integer square root (floor).
static int32_t isqrt(int32_t v) {
  int32_t r = 0;
  while ((r + 1) * (r + 1) <= v) r++;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

// Haze dither by column and step.
static const uint8_t kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Half-width in columns of the sun's path on the water at depth step k: wide near, narrow far.
static int32_t glint_width(int k) { return 3 + (kSteps - k) / 13; }

void build_tables() {
  TerrainState& s = state;
  // Near the eye the steps grow with the square of the depth, so that each moves the ground
  // about two rows up the screen; further on they grow with the depth itself, to some twelve
  // texels for the last (about 390 texels away). None less than 1/16 texel.
  int32_t z = kNearZ;
  for (int k = 0; k < kSteps; k++) {
    DepthStep& st = s.steps[k];
    st.z = z;
    st.z_whole = z >> 8;
    st.z_part = z & 255;
    int64_t near_dz = int64_t{z} * z / 112000, far_dz = 32 + z / 32;
    z += static_cast<int32_t>(std::max<int64_t>(16, std::min(near_dz, far_dz)));
    st.scale = kVerticalScale * 65536 / st.z;
    st.cell_scale = st.scale * 256;
    // Haze grows with depth; the last steps are nearly the sky.
    int32_t h = st.z / 256 * (kHazeLevels * 16) / 380;
    st.haze = h < kHazeLevels * 16 - 1 ? h : kHazeLevels * 16 - 1;
    st.shade = (st.haze >> 4) * kBaseShades;
    st.farther = st.haze >> 4 < kHazeLevels - 1 ? kBaseShades : 0;
    st.glint = st.z >= kGlintFrom ? glint_width(k) : 0;
    st.fine = st.z < kFineUntil;
  }
  // The highest corner of every cell, so that a step whose cell cannot reach the occlusion
  // horizon skips the interpolation, and of the whole map, so that a column whose horizon no
  // ground further on can rise above ends.
  const uint8_t* height = DATA_BLOB(terrain_height_bin).bytes;
  int32_t peak = 0;
  for (int y = 0; y < kMapSize; y++)
    for (int x = 0; x < kMapSize; x++) {
      int x1 = (x + 1) & (kMapSize - 1), y1 = (y + 1) & (kMapSize - 1);
      uint8_t m = std::max(std::max(height[y * kMapSize + x], height[y * kMapSize + x1]),
                           std::max(height[y1 * kMapSize + x], height[y1 * kMapSize + x1]));
      s.cell_peak[y * kMapSize + x] = m;
      peak = std::max<int32_t>(peak, m);
    }
  s.map_peak = peak * 256;
  {
    static uint8_t block[kMapSize * kMapSize];  // the highest of each block, level by level
    std::memcpy(block, s.cell_peak, sizeof block);
    int32_t at = 0;
    for (int level = 0; level < kWindowLevels; level++) {
      int n = kMapSize >> level;
      if (level > 0)  // blocks of the level below, two by two
        for (int y = 0; y < n; y++)
          for (int x = 0; x < n; x++)
            block[y * n + x] =
                std::max(std::max(block[2 * y * 2 * n + 2 * x], block[2 * y * 2 * n + 2 * x + 1]),
                         std::max(block[(2 * y + 1) * 2 * n + 2 * x],
                                  block[(2 * y + 1) * 2 * n + 2 * x + 1]));
      s.window_from[level] = at;
      for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
          int x1 = (x + 1) & (n - 1), y1 = (y + 1) & (n - 1);
          s.window_peak[at + y * n + x] = std::max(std::max(block[y * n + x], block[y * n + x1]),
                                                   std::max(block[y1 * n + x], block[y1 * n + x1]));
        }
      at += n * n;
    }
  }
  for (int y = 0; y < kMapSize; y++)
    for (int x = 0; x < kMapSize; x++) {
      int x1 = (x + 1) & (kMapSize - 1), y1 = (y + 1) & (kMapSize - 1);
      s.cell_corners[y * kMapSize + x] =
          static_cast<uint32_t>(height[y * kMapSize + x] | height[y * kMapSize + x1] << 8 |
                                height[y1 * kMapSize + x] << 16 | height[y1 * kMapSize + x1] << 24);
    }
  std::memcpy(s.colours, DATA_BLOB(terrain_colour_bin).bytes, kMapSize * kMapSize);
  for (int c = 0; c < 4; c++)
    for (int f = 0; f < 16; f++) {
      uint32_t m = 0;
      for (int j = 0; j < 4; j++) m |= kDither[j][c] < f ? 0xFFu << 8 * j : 0;
      s.dither_mask[c][f] = m;
    }
  for (int f = 0; f < 16; f++)
    for (int i = 0; i < 8; i++) s.dither_lanes[f][i] = s.dither_mask[i & 3][f];
  for (int x = 0; x < kWidth; x++) s.column_u[x] = (2 * x - (kWidth - 1)) * kHalfView / kWidth;
  // The sky: the horizon's haze fading up to the zenith over 150 rows.
  for (int i = 0; i < kSkyTable; i++) {
    int32_t d = i - 64;
    int32_t level = d <= 0 ? 23 * 16 : 23 * 16 - d * 23 * 16 / 150;
    s.sky[i] = static_cast<uint16_t>(level < 0 ? 0 : level);
  }
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++)
      for (int i = 0; i < kSkyTable; i++) {
        int32_t level = (s.sky[i] + kDither[(r - i) & 3][c]) >> 4;
        s.sky_colours[c][r][kSkyTable - 1 - i] =
            static_cast<uint8_t>(kSkyFirst + std::min(level, kSkyLevels - 1));
      }
  // The glow: up to 7 levels, falling off with distance (rows count 1.2 columns).
  for (int dy = 0; dy < kHaloSize; dy++)
    for (int dx = 0; dx < kHaloSize; dx++) {
      int32_t r = isqrt(dx * dx * 100 + dy * dy * 144) / 10;
      int32_t g = r < kSunRadius ? 31 * 16 : 7 * 16 * (kHaloSize - r) / (kHaloSize - kSunRadius);
      s.halo[dy][dx] = static_cast<uint16_t>(g < 0 ? 0 : g);
    }
  for (int dx = 0; dx < kHaloSize; dx++)
    for (int e = 0; e < 2 * kHaloSize - 1; e++)
      s.glow_rows[dx][e] = s.halo[std::abs(e - (kHaloSize - 1))][dx];
  for (int i = 0; i < kSkyTable; i++) s.sky_down[kSkyTable - 1 - i] = s.sky[i];
  for (int c = 0; c < 4; c++)
    for (int y = 0; y < kHeight; y++) s.dither_rows[c][y] = kDither[y & 3][c];
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

#if defined(__x86_64__)
// Sixteen drawn columns' eight rows into the display's rows: each column's rows read as 64
// bits, interleaved with the next column's bytes, then in pairs, fours and eights of columns.
static void transpose_block16(const uint8_t* from, uint8_t* to) {
  __m128i a[8], b[8];
  for (int i = 0; i < 8; i++)
    a[i] = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 2 * i * kColumnBytes)),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + (2 * i + 1) * kColumnBytes)));
  for (int i = 0; i < 4; i++) {
    b[i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);      // rows 0..3, four columns each
    b[i + 4] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);  // rows 4..7
  }
  for (int h = 0; h < 8; h += 4) {
    __m128i c0 = _mm_unpacklo_epi32(b[h], b[h + 1]), c1 = _mm_unpackhi_epi32(b[h], b[h + 1]);
    __m128i c2 = _mm_unpacklo_epi32(b[h + 2], b[h + 3]),
            c3 = _mm_unpackhi_epi32(b[h + 2], b[h + 3]);
    uint8_t* row = to + h * kWidth;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_unpacklo_epi64(c0, c2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + kWidth), _mm_unpackhi_epi64(c0, c2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * kWidth), _mm_unpacklo_epi64(c1, c3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * kWidth), _mm_unpackhi_epi64(c1, c3));
  }
}
#else
// One 8 x 8 block of the drawn columns into the display's rows: eight columns' eight rows read
// as 64-bit words, exchanged in 4 x 4, 2 x 2 and 1 x 1 blocks of bytes, written as the rows.
static void transpose_block(const uint8_t* from, uint8_t* to) {
  uint64_t a[8];
  for (int i = 0; i < 8; i++) std::memcpy(&a[i], from + i * kColumnBytes, 8);
  for (int i = 0; i < 4; i++) {
    uint64_t t = ((a[i] >> 32) ^ a[i + 4]) & 0x00000000FFFFFFFFull;
    a[i] ^= t << 32;
    a[i + 4] ^= t;
  }
  for (int i : {0, 1, 4, 5}) {
    uint64_t t = ((a[i] >> 16) ^ a[i + 2]) & 0x0000FFFF0000FFFFull;
    a[i] ^= t << 16;
    a[i + 2] ^= t;
  }
  for (int i : {0, 2, 4, 6}) {
    uint64_t t = ((a[i] >> 8) ^ a[i + 1]) & 0x00FF00FF00FF00FFull;
    a[i] ^= t << 8;
    a[i + 1] ^= t;
  }
  for (int j = 0; j < 8; j++) std::memcpy(to + j * kWidth, &a[j], 8);
}
#endif

// The first depth step that can show on the screen: the steps before it lie within
// kNearWindow texels of the eye, and not even the highest ground there rises into the lowest
// row at their depth in any column.
static int nearest_step(const PathKey& key) {
  const TerrainState& s = state;
  int32_t cx = key.x >> 8, cy = key.y >> 8, peak = 0;
  for (int j = -kNearWindow; j <= kNearWindow; j++)
    for (int i = -kNearWindow; i <= kNearWindow; i++)
      peak = std::max<int32_t>(peak, s.cell_peak[((cy + j) & 255) << 8 | ((cx + i) & 255)]);
  int32_t lowest = kHorizon + std::min((0 - kWidth / 2) * key.roll >> 8,
                                       (kWidth - 1 - kWidth / 2) * key.roll >> 8);
  int k = 0;
  // A ray at depth z lies within 1.17 z of the eye (the view's half-width is 0.6 of its depth).
  while (k < kSteps && (s.steps[k].z * 3 >> 9) + 2 < kNearWindow &&
         lowest + ((key.eye - peak * 256) * s.steps[k].scale >> 16) >= kHeight)
    k++;
  return k;
}

// A column on its way into the depth.
struct Ray {
  uint32_t x0, y0;  // the eye, 16.16 texels
  int32_t dx, dy;   // the ray's advance per texel of depth, 16.16 texels
  int32_t horizon;  // screen row of the horizon in this column
  int32_t top;      // the occlusion horizon: rows from here down are drawn
  int32_t reach;    // the same, in rows below the horizon
  int32_t x, sdx;   // the column, and its distance from the sun's
  uint8_t* column;  // its drawn rows
};

// What every column of a frame shares.
struct View {
  int32_t first;         // the first depth step that can show
  uint32_t glint_phase;  // the glints' sparkle, every fourth frame anew
};

// Where a ray stands at depth step st.
static inline uint32_t ray_x(const Ray& r, const DepthStep& st) {
  return r.x0 + static_cast<uint32_t>(r.dx * st.z_whole + (r.dx * st.z_part >> 8));
}
static inline uint32_t ray_y(const Ray& r, const DepthStep& st) {
  return r.y0 + static_cast<uint32_t>(r.dy * st.z_whole + (r.dy * st.z_part >> 8));
}

// The rows of the highest corner of a cell below the horizon at step st: when they are not
// above the reach, no point of the cell is, and the step shows nothing.
static inline int32_t cell_rows(const DepthStep& st, uint32_t cell) {
  return (st.eye_scale - state.cell_peak[cell] * st.cell_scale) >> 16;
}

// Depth step k of ray r at (px, py), once its cell may rise above the reach: draws what it
// shows. False when nothing further can show in the column.
static inline bool visit(Ray& r, int k, uint32_t px, uint32_t py, const View& v) {
  const TerrainState& s = state;
  const DepthStep& st = s.steps[k];
  const uint8_t* colour = s.colours;
  uint32_t ix = px >> 16 & 255, iy = py >> 16 & 255;
  uint32_t tx = px >> 8 & 255, ty = py >> 8 & 255;
  uint32_t corners = s.cell_corners[iy << 8 | ix];
  int32_t h0 = static_cast<int32_t>(corners & 255) * static_cast<int32_t>(256 - tx) +
               static_cast<int32_t>(corners >> 8 & 255) * static_cast<int32_t>(tx);
  int32_t h1 = static_cast<int32_t>(corners >> 16 & 255) * static_cast<int32_t>(256 - tx) +
               static_cast<int32_t>(corners >> 24) * static_cast<int32_t>(tx);
  int32_t h = (h0 * static_cast<int32_t>(256 - ty) + h1 * static_cast<int32_t>(ty)) >> 8;
  int32_t rows = (st.eye_scale - h * st.scale) >> 16;
  if (rows >= r.reach) return st.peak_rows < r.reach;
  int32_t row = r.horizon + rows;
  if (row < 0) row = 0;
  int32_t top = r.top;
  // Near, where a texel covers many pixels, a short span takes the texel or the next one
  // across or along by its place within the cell against a threshold that varies by column
  // and step: the texels blend into each other instead of standing as blocks. (A span taller
  // than kFineSpan keeps its own, so that the colour of a cliff does not run up the screen in
  // long streaks. Open water takes only open water's texels, so that its edge against the
  // shore is not a comb of water and bank.)
  if (st.fine && top - row <= kFineSpan) {
    uint32_t t =
        (static_cast<uint32_t>(r.x) * 0x9E3779B1u ^ static_cast<uint32_t>(k) * 0x85EBCA77u) *
        0x27D4EB2Fu;
    uint32_t nx = (ix + (tx > (t >> 24))) & 255, ny = (iy + (ty > (t >> 16 & 255))) & 255;
    if (h != kWaterLevel * 256 || s.cell_peak[ny << 8 | nx] == kWaterLevel) {
      ix = nx;
      iy = ny;
    }
  }
  // Two haze levels, dithered on the screen between the step's own and the next.
  int32_t haze = st.haze;
  uint32_t near_c = static_cast<uint32_t>((haze >> 4) * kBaseShades + colour[iy << 8 | ix]);
  uint32_t far_c = haze >> 4 < kHazeLevels - 1 ? near_c + kBaseShades : near_c;
  // The sun's path on the water: glints of its glow in the columns below it, scattered over
  // eighths of a texel.
  if (r.sdx < st.glint && h == kWaterLevel * 256 &&
      ((px >> 13) * 0x9E3779B1u ^ (py >> 13) * 0x85EBCA77u ^ v.glint_phase) >> 30 == 0)
    near_c = far_c = static_cast<uint32_t>(kSkyHorizon + 1 + (k & 1));
  // The span's four row phases in one word, turned to start at the phase of `top`, then
  // stored 16 rows at a time from `top` up: a last store reaching above `row` only writes
  // rows that further steps or the sky write again.
  uint32_t pattern =
      near_c * 0x01010101u ^ ((near_c ^ far_c) * 0x01010101u & s.dither_mask[r.x & 3][haze & 15]);
  pattern = std::rotr(pattern, 8 * (top & 3));
  const uint32_t chunk[4] = {pattern, pattern, pattern, pattern};
  for (int y = top; y > row; y -= 16) std::memcpy(r.column + y - 16, chunk, 16);
  r.top = row;
  r.reach = row - r.horizon;
  return row > 0;
}

// One column front to back. A step's row below the horizon is
// (eye - height) x scale >> 16, worked out as (eye x scale - height x scale) >> 16 with the
// eye's term from the step's table.
static void march(Ray& r, const View& v) {
  const DepthStep* steps = state.steps;
  for (int k = v.first; k < kSteps; k++) {
    const DepthStep& st = steps[k];
    uint32_t px = ray_x(r, st), py = ray_y(r, st);
    if (cell_rows(st, (py >> 8 & 0xFF00) | (px >> 16 & 255)) >= r.reach) {
      if (st.peak_rows >= r.reach) return;
      continue;
    }
    if (!visit(r, k, px, py, v)) return;
  }
}

#if defined(__x86_64__)
constexpr int kWindowSteps = 8;  // depth steps tested against one window

// The eight-column steps test kWindowSteps depth steps at a time: the cells a column crosses in
// them lie within a window of 2 x 2 blocks of 2^L cells from the block of the first cell along
// each axis, as long as they span at most 2^L - 1 cells beyond it. Where the window's highest
// corner, at the nearest or the farthest of the steps, does not rise above the reach, none of
// them shows. Returns the level L for columns advancing at most most_d (16.16 texels per texel
// of depth) along either axis.
static int window_level(int32_t most_d, const DepthStep& near, const DepthStep& far) {
  int32_t cells = static_cast<int32_t>(((int64_t{most_d} * (far.z - near.z) >> 8) + 1) >> 16) + 1;
  return std::min(kWindowLevels - 1, 32 - __builtin_clz(static_cast<unsigned>(cells)));
}

// Where eight rays stand at depth step st along one axis, from o advancing d (as ray_x, ray_y).
__attribute__((target("avx2"), always_inline)) static inline __m256i place8(__m256i o, __m256i d,
                                                                            const DepthStep& st) {
  return _mm256_add_epi32(
      o,
      _mm256_add_epi32(_mm256_mullo_epi32(d, _mm256_set1_epi32(st.z_whole)),
                       _mm256_srai_epi32(_mm256_mullo_epi32(d, _mm256_set1_epi32(st.z_part)), 8)));
}

// The rows below the horizon of the highest corner in the window of eight rays' cells from
// depth step near to far, at the nearer or farther of them, whichever is higher: no step in
// between rises above them.
__attribute__((target("avx2"), always_inline)) static inline __m256i window_rows(
    __m256i x0, __m256i y0, __m256i dx, __m256i dy, int32_t most_d, const DepthStep& near,
    const DepthStep& far) {
  const TerrainState& s = state;
  const __m256i bytes = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
  const int level = window_level(most_d, near, far);
  const __m256i near_x = place8(x0, dx, near), near_y = place8(y0, dy, near);
  const __m256i far_x = place8(x0, dx, far), far_y = place8(y0, dy, far);
  // The first cell along each axis, in blocks of the level.
  __m256i first_x =
      _mm256_add_epi32(near_x, _mm256_min_epi32(_mm256_sub_epi32(far_x, near_x), zero));
  __m256i first_y =
      _mm256_add_epi32(near_y, _mm256_min_epi32(_mm256_sub_epi32(far_y, near_y), zero));
  __m256i bx = _mm256_srli_epi32(_mm256_and_si256(_mm256_srli_epi32(first_x, 16), bytes), level);
  __m256i by = _mm256_srli_epi32(_mm256_and_si256(_mm256_srli_epi32(first_y, 16), bytes), level);
  __m256i window = _mm256_or_si256(_mm256_slli_epi32(by, 8 - level), bx);
  __m256i highest = _mm256_and_si256(
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.window_peak + s.window_from[level]),
                             window, 1),
      bytes);
  return _mm256_min_epi32(
      _mm256_srai_epi32(
          _mm256_sub_epi32(_mm256_set1_epi32(near.eye_scale),
                           _mm256_mullo_epi32(highest, _mm256_set1_epi32(near.cell_scale))),
          16),
      _mm256_srai_epi32(
          _mm256_sub_epi32(_mm256_set1_epi32(far.eye_scale),
                           _mm256_mullo_epi32(highest, _mm256_set1_epi32(far.cell_scale))),
          16));
}

// The four row phases of eight lanes' texels at one step: the colour at the step's haze level
// and the next, dithered by the lanes' column phases (or the glint's, where it shows).
__attribute__((target("avx2"), always_inline)) static inline __m256i row_pattern(
    __m256i texel, __m256i shade, __m256i farther, __m256i glint, __m256i glint_c, __m256i dither) {
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0,
                                          0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
  __m256i colour = _mm256_and_si256(
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(state.colours), texel, 1),
      _mm256_set1_epi32(255));
  __m256i near_c = _mm256_blendv_epi8(_mm256_add_epi32(colour, shade), glint_c, glint);
  __m256i far_c = _mm256_blendv_epi8(_mm256_add_epi32(colour, _mm256_add_epi32(shade, farther)),
                                     glint_c, glint);
  // Each lane's low byte in all four.
  __m256i near4 = _mm256_shuffle_epi8(near_c, spread);
  return _mm256_xor_si256(
      near4, _mm256_and_si256(_mm256_xor_si256(near4, _mm256_shuffle_epi8(far_c, spread)), dither));
}

// Eight columns at once, every step in 32-bit lanes as visit() works it out one column at a
// time. Steps are taken kWindowSteps at a time: passed over where their window shows nothing;
// else what does not depend on the columns' reach -- the place, the height between the cell's
// four corners, its rows, the glint, and the colour and row pattern (near, the two texels a
// span chooses from) -- is worked out for all of them, so that their reads overlap, before each
// step is tested against the reach and drawn.
__attribute__((target("avx2"))) static void march8(Ray* r, const View& v) {
  const TerrainState& s = state;
  alignas(32) int32_t lane[6][8];  // x0, y0, dx, dy, horizon, distance from the sun's column
  for (int i = 0; i < 8; i++) {
    lane[0][i] = static_cast<int32_t>(r[i].x0), lane[1][i] = static_cast<int32_t>(r[i].y0);
    lane[2][i] = r[i].dx, lane[3][i] = r[i].dy, lane[4][i] = r[i].horizon, lane[5][i] = r[i].sdx;
  }
#define ZV_LOAD(p) _mm256_load_si256(reinterpret_cast<const __m256i*>(p))
#define ZV_STORE(p, a) _mm256_store_si256(reinterpret_cast<__m256i*>(p), a)
#define ZV_SET(a) _mm256_set1_epi32(static_cast<int32_t>(a))
  const __m256i x0 = ZV_LOAD(lane[0]), y0 = ZV_LOAD(lane[1]), dx = ZV_LOAD(lane[2]),
                dy = ZV_LOAD(lane[3]), horizon = ZV_LOAD(lane[4]), sdx = ZV_LOAD(lane[5]);
  const __m256i bytes = ZV_SET(255), zero = _mm256_setzero_si256();
  // The corners' bytes as 16-bit pairs (x, x + 1) of row y and of row y + 1.
  const __m256i pair_y0 =
      _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1, -1, 4,
                       -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
  const __m256i pair_y1 = _mm256_add_epi8(pair_y0, _mm256_set1_epi16(2));
  // The near dither's hash of the column.
  const __m256i column_hash = _mm256_mullo_epi32(
      _mm256_add_epi32(ZV_SET(r[0].x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
      ZV_SET(0x9E3779B1u));
  int32_t min_sdx = r[0].sdx;
  for (int i = 1; i < 8; i++) min_sdx = std::min(min_sdx, r[i].sdx);
  __m256i reach = _mm256_sub_epi32(ZV_SET(kHeight), horizon);
  __m256i active = ZV_SET(-1);
  uint8_t* columns = r[0].column;  // the eight columns lie kColumnBytes apart
  // The steps ahead: rows below the horizon, and the row pattern of the texel's colour or,
  // near, the texel, the dithered texel and the glint, to be chosen by the span.
  alignas(32) int32_t ahead_rows[kWindowSteps][8];
  alignas(32) uint32_t ahead_pattern[kWindowSteps][8], ahead_fine[kWindowSteps][8];
  alignas(32) uint32_t ahead_glint[kWindowSteps][8];
  bool ahead_may[kWindowSteps];
  alignas(32) int32_t top_lane[8], row_lane[8];
  alignas(32) uint32_t pattern_lane[8];
  // The lanes' largest advance per texel of depth, either way.
  int32_t most_d = 0;
  for (int i = 0; i < 8; i++) most_d = std::max({most_d, std::abs(r[i].dx), std::abs(r[i].dy)});
  for (int from = v.first; from < kSteps; from += kWindowSteps) {
    const int until = std::min(from + kWindowSteps, kSteps);
    // Whether any lane may show in these steps, by the window its cells lie in.
    const DepthStep &near = s.steps[from], &far = s.steps[until - 1];
    if (_mm256_testz_si256(
            active, _mm256_cmpgt_epi32(reach, window_rows(x0, y0, dx, dy, most_d, near, far)))) {
      // Nothing shows: lanes end where at one of the steps not even the map's peak could rise
      // above the reach (the peak's rows change monotonically with depth).
      active = _mm256_and_si256(
          active, _mm256_cmpgt_epi32(reach, ZV_SET(std::max(near.peak_rows, far.peak_rows))));
      if (_mm256_testz_si256(active, active)) break;
      continue;
    }
    for (int k = from; k < until; k++) {
      const DepthStep& st = s.steps[k];
      __m256i px = place8(x0, dx, st), py = place8(y0, dy, st);
      __m256i ix = _mm256_and_si256(_mm256_srli_epi32(px, 16), bytes);
      __m256i iy = _mm256_and_si256(_mm256_srli_epi32(py, 16), bytes);
      __m256i texel = _mm256_or_si256(_mm256_slli_epi32(iy, 8), ix);
      __m256i corners =
          _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.cell_corners), texel, 4);
      __m256i tx = _mm256_and_si256(_mm256_srli_epi32(px, 8), bytes);
      __m256i ty = _mm256_and_si256(_mm256_srli_epi32(py, 8), bytes);
      // (256 - tx, tx) against each row's pair of corners, then between the rows.
      __m256i weights =
          _mm256_or_si256(_mm256_sub_epi32(ZV_SET(256), tx), _mm256_slli_epi32(tx, 16));
      __m256i h0 = _mm256_madd_epi16(_mm256_shuffle_epi8(corners, pair_y0), weights);
      __m256i h1 = _mm256_madd_epi16(_mm256_shuffle_epi8(corners, pair_y1), weights);
      __m256i h = _mm256_add_epi32(
          h0, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(h1, h0), ty), 8));
      __m256i rows = _mm256_srai_epi32(
          _mm256_sub_epi32(ZV_SET(st.eye_scale), _mm256_mullo_epi32(h, ZV_SET(st.scale))), 16);
      ZV_STORE(ahead_rows[k - from], rows);
      // The reach only falls: a step that does not rise above it now shows nothing.
      ahead_may[k - from] = !_mm256_testz_si256(active, _mm256_cmpgt_epi32(reach, rows));
      if (!ahead_may[k - from]) continue;
      // The sun's path on the water.
      __m256i glint = zero;
      if (min_sdx < st.glint) {
        __m256i sparkle = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_mullo_epi32(_mm256_srli_epi32(px, 13), ZV_SET(0x9E3779B1u)),
                             _mm256_mullo_epi32(_mm256_srli_epi32(py, 13), ZV_SET(0x85EBCA77u))),
            ZV_SET(v.glint_phase));
        glint = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(ZV_SET(st.glint), sdx),
                                                  _mm256_cmpeq_epi32(h, ZV_SET(kWaterLevel * 256))),
                                 _mm256_cmpeq_epi32(_mm256_srli_epi32(sparkle, 30), zero));
      }
      if (!st.fine) {
        ZV_STORE(ahead_pattern[k - from], row_pattern(texel, ZV_SET(st.shade), ZV_SET(st.farther),
                                                      glint, ZV_SET(kSkyHorizon + 1 + (k & 1)),
                                                      ZV_LOAD(s.dither_lanes[st.haze & 15])));
        continue;
      }
      // Near, a short span takes the next texel across or along by its place in the cell: both
      // texels are kept until the span is known.
      __m256i t = _mm256_mullo_epi32(
          _mm256_xor_si256(column_hash, ZV_SET(static_cast<uint32_t>(k) * 0x85EBCA77u)),
          ZV_SET(0x27D4EB2Fu));
      __m256i across = _mm256_cmpgt_epi32(tx, _mm256_srli_epi32(t, 24));
      __m256i along = _mm256_cmpgt_epi32(ty, _mm256_and_si256(_mm256_srli_epi32(t, 16), bytes));
      ix = _mm256_and_si256(_mm256_sub_epi32(ix, across), bytes);
      iy = _mm256_and_si256(_mm256_sub_epi32(iy, along), bytes);
      ZV_STORE(ahead_pattern[k - from], texel);
      __m256i fine = _mm256_or_si256(_mm256_slli_epi32(iy, 8), ix);
      __m256i fine_peak = _mm256_and_si256(
          _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.cell_peak), fine, 1), bytes);
      __m256i shore = _mm256_andnot_si256(_mm256_cmpeq_epi32(fine_peak, ZV_SET(kWaterLevel)),
                                          _mm256_cmpeq_epi32(h, ZV_SET(kWaterLevel * 256)));
      ZV_STORE(ahead_fine[k - from], _mm256_blendv_epi8(fine, texel, shore));
      ZV_STORE(ahead_glint[k - from], glint);
    }
    for (int k = from; k < until; k++) {
      const DepthStep& st = s.steps[k];
      if (!ahead_may[k - from]) {
        // A lane ends where not even the map's peak can rise above its reach from here on.
        active = _mm256_and_si256(active, _mm256_cmpgt_epi32(reach, ZV_SET(st.peak_rows)));
        continue;
      }
      __m256i rows = ZV_LOAD(ahead_rows[k - from]);
      __m256i show = _mm256_and_si256(active, _mm256_cmpgt_epi32(reach, rows));
      __m256i row = _mm256_max_epi32(_mm256_add_epi32(horizon, rows), zero);
      __m256i top = _mm256_add_epi32(horizon, reach);
      __m256i pattern = ZV_LOAD(ahead_pattern[k - from]);
      if (st.fine)
        pattern =
            row_pattern(_mm256_blendv_epi8(
                            pattern, ZV_LOAD(ahead_fine[k - from]),
                            _mm256_cmpgt_epi32(ZV_SET(kFineSpan + 1), _mm256_sub_epi32(top, row))),
                        ZV_SET(st.shade), ZV_SET(st.farther), ZV_LOAD(ahead_glint[k - from]),
                        ZV_SET(kSkyHorizon + 1 + (k & 1)), ZV_LOAD(s.dither_lanes[st.haze & 15]));
      // Turned to start at the phase of `top`.
      __m256i turn = _mm256_slli_epi32(_mm256_and_si256(top, ZV_SET(3)), 3);
      pattern = _mm256_or_si256(_mm256_srlv_epi32(pattern, turn),
                                _mm256_sllv_epi32(pattern, _mm256_sub_epi32(ZV_SET(32), turn)));
      // Lanes end where the span reaches the screen's top, or where nothing showed and nothing
      // further can.
      __m256i ended = _mm256_or_si256(
          _mm256_and_si256(show, _mm256_cmpgt_epi32(ZV_SET(1), row)),
          _mm256_andnot_si256(show, _mm256_cmpgt_epi32(ZV_SET(st.peak_rows + 1), reach)));
      reach = _mm256_blendv_epi8(reach, _mm256_sub_epi32(row, horizon), show);
      active = _mm256_andnot_si256(ended, active);
      // Every lane stores the 16 rows above its top: a lane that shows nothing, or a span of
      // fewer rows, only writes rows that further steps or the sky write again. Taller spans
      // go on 16 rows at a time.
      ZV_STORE(top_lane, top);
      ZV_STORE(pattern_lane, pattern);
      for (int i = 0; i < 8; i++)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + i * kColumnBytes + top_lane[i] - 16),
                         _mm_set1_epi32(static_cast<int32_t>(pattern_lane[i])));
      int tall = _mm256_movemask_ps(_mm256_castsi256_ps(
          _mm256_and_si256(show, _mm256_cmpgt_epi32(_mm256_sub_epi32(top, row), ZV_SET(16)))));
      if (tall) {
        ZV_STORE(row_lane, row);
        for (int m = tall; m; m &= m - 1) {
          int i = __builtin_ctz(static_cast<unsigned>(m));
          const __m128i chunk = _mm_set1_epi32(static_cast<int32_t>(pattern_lane[i]));
          for (int y = top_lane[i] - 16; y > row_lane[i]; y -= 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + i * kColumnBytes + y - 16),
                             chunk);
        }
      }
    }
    if (_mm256_testz_si256(active, active)) break;
  }
  alignas(32) int32_t reach_lane[8];
  ZV_STORE(reach_lane, reach);
  for (int i = 0; i < 8; i++) {
    r[i].reach = reach_lane[i];
    r[i].top = r[i].horizon + reach_lane[i];
  }
#undef ZV_LOAD
#undef ZV_STORE
#undef ZV_SET
}

static bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
static bool vector_steps = has_avx2();
void use_vector_steps(bool on) { vector_steps = on && has_avx2(); }
#else
static constexpr bool vector_steps = false;
void use_vector_steps(bool) {}
static void march8(Ray*, const View&) {}
#endif

// The sky above what the land covers in ray r's column: from its table, with the glow added
// near the sun; row by row beyond the table's ends.
static void draw_sky(const Ray& r) {
  const TerrainState& s = state;
  int32_t horizon = r.horizon, top = r.top, sdx = r.sdx, x = r.x;
  uint8_t* column = r.column;
  if (horizon + 64 < kSkyTable && horizon + 64 - (top - 1) >= 0) {
    std::memcpy(column, s.sky_colours[x & 3][horizon & 3] + kSkyTable - 65 - horizon,
                static_cast<size_t>(top));
    if (sdx < kHaloSize) {
      // The rows within the glow, fewer than kHaloSize from the sun's centre.
      int32_t centre = horizon - kSunRows;
      int32_t from = std::max(0, centre - (kHaloSize - 1)), to = std::min(top, centre + kHaloSize);
      const uint16_t* sky = s.sky_down + kSkyTable - 65 - horizon;
      const uint16_t* glow = s.glow_rows[sdx] + (kHaloSize - 1) - centre;
      const uint16_t* dither = s.dither_rows[x & 3];
      for (int y = from; y < to; y++) {
        int32_t level = (sky[y] + glow[y] + dither[y]) >> 4;
        column[y] = static_cast<uint8_t>(kSkyFirst + std::min(level, kSkyLevels - 1));
      }
    }
    return;
  }
  for (int y = 0; y < top; y++) {
    int32_t d = horizon - y;
    int32_t i = d + 64;
    int32_t level = s.sky[i < 0 ? 0 : i >= kSkyTable ? kSkyTable - 1 : i];
    int32_t sdy = d - kSunRows;
    if (sdy < 0) sdy = -sdy;
    if (sdx < kHaloSize && sdy < kHaloSize) level += s.halo[sdy][sdx];
    level = (level + kDither[y & 3][x & 3]) >> 4;
    if (level > kSkyLevels - 1) level = kSkyLevels - 1;
    column[y] = static_cast<uint8_t>(kSkyFirst + level);
  }
}

void draw_view(int32_t frame) {
  TerrainState& s = state;
  PathKey key = path_key(frame);
  int32_t fx_ = cos256(key.heading), fy_ = sin256(key.heading);  // forward, 8.8
  int32_t rx = -fy_, ry = fx_;                                   // right, 8.8
  int32_t eye = key.eye;
  // A column ends once not even the highest ground further on can rise above the horizon it
  // has reached: below the map's peak, the rows of any height above the eye only fall with
  // depth. (From higher up they rise, and only the height limit's own bound is kept.)
  int32_t peak = eye <= s.map_peak ? s.map_peak : kHeightLimit;
  for (DepthStep& st : s.steps) {
    st.eye_scale = eye * st.scale;
    st.peak_rows = (eye - peak) * st.scale >> 16;
  }
  View v{nearest_step(key), (static_cast<uint32_t>(frame) >> 2) * 0x27D4EB2Fu};
  // Where the sun stands across the view (none when it is behind).
  uint32_t rel = static_cast<uint16_t>(kSunHeading - key.heading);
  int32_t sun_c = cos256(rel), sun_s = sin256(rel);
  int32_t sun_x =
      sun_c > 64 ? kWidth / 2 + sun_s * 65536 / sun_c * (kWidth / 2) / kHalfView : -10000;
  for (int x0 = 0; x0 < kWidth; x0 += 8) {
    Ray rays[8];
    for (int i = 0; i < 8; i++) {
      int x = x0 + i;
      Ray& r = rays[i];
      r.x0 = static_cast<uint32_t>(key.x) << 8, r.y0 = static_cast<uint32_t>(key.y) << 8;
      r.dx = fx_ * 256 + (rx * s.column_u[x] >> 8);
      r.dy = fy_ * 256 + (ry * s.column_u[x] >> 8);
      r.horizon = kHorizon + ((x - kWidth / 2) * key.roll >> 8);
      r.top = kHeight;
      r.reach = r.top - r.horizon;
      r.x = x;
      r.sdx = x - sun_x < 0 ? sun_x - x : x - sun_x;
      r.column = s.columns[x] + kGuard;
    }
    if (vector_steps)
      march8(rays, v);
    else
      for (Ray& r : rays) march(r, v);
    for (const Ray& r : rays) draw_sky(r);
  }
  uint8_t* screen = host::display.display_memory;
  for (int y = 0; y < kHeight; y += 8)
#if defined(__x86_64__)
    for (int x = 0; x < kWidth; x += 16)
      transpose_block16(s.columns[x] + kGuard + y, screen + y * kWidth + x);
#else
    for (int x = 0; x < kWidth; x += 8)
      transpose_block(s.columns[x] + kGuard + y, screen + y * kWidth + x);
#endif
}

// ---------------------------------------------------------------------------------------------
// The flight
// ---------------------------------------------------------------------------------------------

int32_t fly(int16_t (*sync)()) {
  TerrainState& s = state;
  build_tables();
  std::memcpy(s.palette, DATA_BLOB(terrain_palette_bin).bytes, sizeof s.palette);
  static const uint8_t kBlack[768] = {};
  if (!fx::wait_until([sync] { return sync() >= 0; })) return 0;
  int32_t fade_out_from = -1;
  int32_t t = 0;
  while (!host::quit_flag && t < kFrameLimit) {
    int16_t v = sync();
    if (v >= -7 && v <= -1) break;
    // The way out begins 25 rows before the section's end (or 64 frames before the limit).
    if (fade_out_from < 0 && ((v >= -25 && v <= -8) || t >= kFrameLimit - kFadeFrames))
      fade_out_from = t;
    int32_t k = t + 1 < kFadeFrames ? t + 1 : kFadeFrames;
    if (fade_out_from >= 0) {
      int32_t out = kFadeFrames - (t - fade_out_from + 1);
      if (out < k) k = out > 0 ? out : 0;
    }
    draw_view(kPathStart + t);
    fx::crossfade(s.faded, kBlack, s.palette, 768, k, kFadeFrames);
    fx::set_palette_block(s.faded, 0, 256);
    host::wait_frame();
    host::present_frame();
    t++;
  }
  return t;
}

}  // namespace parts::terrain

namespace parts {

// The part: the flight, following song 1.
void terrain_part() { terrain::fly(music::music_sync_value); }

}  // namespace parts
