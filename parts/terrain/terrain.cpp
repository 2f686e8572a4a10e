// terrain.cpp -- a flight over a height-mapped landscape at sunset. Each screen column
// is a ray marched front to back over the tiling height map; a step that rises above the
// column's occlusion horizon fills the rows up to it, in the colour of its texel seen through
// the haze of its distance. The sky and the low sun fill what the land leaves open. The flight
// comes out of black and goes back to black before the music's next section.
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

constexpr int kSteps = 192;          // depth steps per column
constexpr int kHorizon = 64;         // screen row of the horizon with no roll
constexpr int kNearZ = 512;          // first depth, in 1/256 texel (nearer is below the screen)
constexpr int kVerticalScale = 42;   // rows per height unit at a depth of one texel
constexpr int kHalfView = 39322;     // tangent of half the view's width, 16.16 (about 62 degrees)
constexpr int kPathStart = 0;        // path frame of the first picture
constexpr int kSunRadius = 7;        // columns
constexpr int kHaloSize = 64;        // columns and rows of the glow around the sun
constexpr int kPeak = 255 * 256;     // the highest height there is, 1/256 units
constexpr int kGlintFrom = 40;       // first depth step whose water glints
constexpr int kSkyTable = 512;       // rows above the horizon the sky table covers, from -64

struct TerrainState {
  // Rule-built, once per run.
  int32_t step_dz[kSteps];          // depth advance into each step, 1/256 texel
  int32_t step_scale[kSteps];       // rows x 65,536 per 1/256 height unit at that depth
  uint8_t step_haze[kSteps];        // haze level x 16
  int32_t column_u[kWidth];         // the column's sideways slope, 16.16
  uint16_t sky[kSkyTable];          // sky level x 16 by rows above the horizon (+64)
  uint16_t halo[kHaloSize][kHaloSize];  // glow x 16 added near the sun, by |dx|, |dy|
  // Per frame.
  uint8_t palette[768];             // the landscape's own colours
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

void build_tables() {
  TerrainState& s = state;
  // Steps a sixth of a texel apart near the eye, growing with depth to about eight texels (the
  // last one some 380 texels away).
  int32_t z = kNearZ;
  for (int k = 0; k < kSteps; k++) {
    int32_t dz = 32 + z / 48;
    s.step_dz[k] = k == 0 ? kNearZ : dz;
    if (k > 0) z += dz;
    s.step_scale[k] = kVerticalScale * 65536 / z;
    // Haze grows with depth; the last steps are nearly the sky.
    int32_t h = z / 256 * (kHazeLevels * 16) / 380;
    s.step_haze[k] = static_cast<uint8_t>(h < kHazeLevels * 16 - 1 ? h : kHazeLevels * 16 - 1);
  }
  for (int x = 0; x < kWidth; x++) s.column_u[x] = (2 * x - (kWidth - 1)) * kHalfView / kWidth;
  // The sky: the horizon's haze fading up to the zenith over 150 rows.
  for (int i = 0; i < kSkyTable; i++) {
    int32_t d = i - 64;
    int32_t level = d <= 0 ? 23 * 16 : 23 * 16 - d * 23 * 16 / 150;
    s.sky[i] = static_cast<uint16_t>(level < 0 ? 0 : level);
  }
  // The glow: up to 7 levels, falling off with distance (rows count 1.2 columns).
  for (int dy = 0; dy < kHaloSize; dy++)
    for (int dx = 0; dx < kHaloSize; dx++) {
      int32_t r = isqrt(dx * dx * 100 + dy * dy * 144) / 10;
      int32_t g = r < kSunRadius ? 31 * 16 : 7 * 16 * (kHaloSize - r) / (kHaloSize - kSunRadius);
      s.halo[dy][dx] = static_cast<uint16_t>(g < 0 ? 0 : g);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

// Haze dither by column and step.
static const uint8_t kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Half-width in columns of the sun's path on the water at depth step k: wide near, narrow far.
// (Nearer than kGlintFrom a texel is too large to glint.)
static int32_t glint_width(int k) { return 3 + (kSteps - k) / 12; }

void draw_view(int32_t frame) {
  const TerrainState& s = state;
  const uint8_t* height = DATA_BLOB(terrain_height_bin).bytes;
  const uint8_t* colour = DATA_BLOB(terrain_colour_bin).bytes;
  uint8_t* screen = host::display.display_memory;
  PathKey key = path_key(frame);
  int32_t fx_ = cos256(key.heading), fy_ = sin256(key.heading);  // forward, 8.8
  int32_t rx = -fy_, ry = fx_;                                     // right, 8.8
  int32_t eye = key.eye;
  // Where the sun stands across the view (none when it is behind).
  uint32_t rel = static_cast<uint16_t>(kSunHeading - key.heading);
  int32_t sun_c = cos256(rel), sun_s = sin256(rel);
  int32_t sun_x = sun_c > 64 ? kWidth / 2 + sun_s * 65536 / sun_c * (kWidth / 2) / kHalfView
                             : -10000;
  for (int x = 0; x < kWidth; x++) {
    int32_t horizon = kHorizon + ((x - kWidth / 2) * key.roll >> 8);
    // The ray's advance per texel of depth, 16.16 texels.
    int32_t dx = fx_ * 256 + (rx * s.column_u[x] >> 8);
    int32_t dy = fy_ * 256 + (ry * s.column_u[x] >> 8);
    uint32_t px = static_cast<uint32_t>(key.x) << 8, py = static_cast<uint32_t>(key.y) << 8;
    int32_t sdx = x - sun_x;
    if (sdx < 0) sdx = -sdx;
    int32_t top = kHeight;  // the occlusion horizon: rows from here down are drawn
    uint8_t* column = screen + x;
    for (int k = 0; k < kSteps && top > 0; k++) {
      px += static_cast<uint32_t>(dx * s.step_dz[k] >> 8);
      py += static_cast<uint32_t>(dy * s.step_dz[k] >> 8);
      uint32_t ix = px >> 16 & 255, iy = py >> 16 & 255;
      uint32_t tx = px >> 8 & 255, ty = py >> 8 & 255;
      uint32_t ix1 = (ix + 1) & 255, iy1 = (iy + 1) & 255;
      int32_t h0 = height[iy << 8 | ix] * static_cast<int32_t>(256 - tx) + height[iy << 8 | ix1] * static_cast<int32_t>(tx);
      int32_t h1 = height[iy1 << 8 | ix] * static_cast<int32_t>(256 - tx) + height[iy1 << 8 | ix1] * static_cast<int32_t>(tx);
      int32_t h = (h0 * static_cast<int32_t>(256 - ty) + h1 * static_cast<int32_t>(ty)) >> 8;
      int32_t row = horizon + ((eye - h) * s.step_scale[k] >> 16);
      if (row >= top) {
        // Not even the highest ground further on can rise above the horizon reached so far.
        if (top <= horizon + ((eye - kPeak) * s.step_scale[k] >> 16)) break;
        continue;
      }
      if (row < 0) row = 0;
      // Two haze levels, dithered on the screen between the step's own and the next.
      int32_t haze = s.step_haze[k];
      uint8_t texel = colour[iy << 8 | ix];
      uint8_t near_c = static_cast<uint8_t>((haze >> 4) * kBaseShades + texel);
      uint8_t far_c = haze >> 4 < kHazeLevels - 1 ? static_cast<uint8_t>(near_c + kBaseShades) : near_c;
      // The sun's path on the water: glints of its glow in the columns below it.
      if (k >= kGlintFrom && h == kWaterLevel * 256 && sdx < glint_width(k) &&
          ((ix * 7 + iy * 13 + (static_cast<uint32_t>(frame) >> 2)) & 7) == 0)
        near_c = far_c = static_cast<uint8_t>(kSkyHorizon + 1 + (k & 1));
      int32_t frac = haze & 15;
      uint8_t by_row[4];
      for (int j = 0; j < 4; j++) by_row[j] = kDither[j][x & 3] < frac ? far_c : near_c;
      for (int y = row; y < top; y++) column[y * kWidth] = by_row[y & 3];
      top = row;
    }
    // The sky above what the land covers.
    for (int y = 0; y < top; y++) {
      int32_t d = horizon - y;
      int32_t i = d + 64;
      int32_t level = s.sky[i < 0 ? 0 : i >= kSkyTable ? kSkyTable - 1 : i];
      int32_t sdy = d - kSunRows;
      if (sdy < 0) sdy = -sdy;
      if (sdx < kHaloSize && sdy < kHaloSize) level += s.halo[sdy][sdx];
      level = (level + kDither[y & 3][x & 3]) >> 4;
      if (level > kSkyLevels - 1) level = kSkyLevels - 1;
      column[y * kWidth] = static_cast<uint8_t>(kSkyFirst + level);
    }
  }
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
