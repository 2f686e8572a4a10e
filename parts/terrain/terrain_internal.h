// terrain_internal.h -- the height-map flight: the layout of its built-in data (shared
// with the forge, which writes it) and the stages its tests and benchmarks call.
#pragma once
#include <cstdint>

namespace parts::terrain {

// ---------------------------------------------------------------------------------------------
// Built-in data
// ---------------------------------------------------------------------------------------------

// terrain_height, terrain_colour: kMapSize x kMapSize bytes, row y at y x kMapSize, tiling
// seamlessly in both directions. Heights 0..255 (water is flat at kWaterLevel); colours are
// base shades 0..kBaseShades-1, the sun's light baked in.
constexpr int kMapSize = 256;
constexpr int kWaterLevel = 44;
// terrain_palette: 256 RGB triples, 6-bit. Entry f x kBaseShades + c is base shade c seen
// through haze level f (0 clear .. kHazeLevels-1 nearly the sky); entries kSkyFirst.. are the
// sky from the zenith (kSkyFirst) to the haze at the horizon (kSkyHorizon), then the sun's glow
// up to its core (255).
constexpr int kBaseShades = 32, kHazeLevels = 7;
constexpr int kSkyFirst = kBaseShades * kHazeLevels;  // 224
constexpr int kSkyHorizon = kSkyFirst + 23;
constexpr int kSkyLevels = 256 - kSkyFirst;
// terrain_path: kPathFrames records of PathKey (little-endian), one per frame, a closed loop.
constexpr int kPathFrames = 1111;
struct PathKey {
  uint16_t x, y;     // position in 1/256 texel; the 16-bit wrap is the map's tiling
  uint16_t heading;  // direction of flight, 65,536 to the turn; 0 = +x, 16,384 = +y
  uint16_t eye;      // eye height in 1/256 height units
  int16_t roll;      // horizon slope: rows per 256 columns, positive = right side lower
};
constexpr int kPathKeyBytes = 10;
// The sun: its direction of light as the forge bakes it, and where the part draws its disc.
constexpr uint16_t kSunHeading = 61000;  // azimuth the sun stands in, 65,536 to the turn
constexpr int kSunRows = 16;             // rows above the horizon of the disc's centre

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

constexpr int kWidth = 320, kHeight = 200;
constexpr int kFrameLimit = 4444;
constexpr int kFadeFrames = 64;

// The flight. Waits (without presenting) until sync() is zero or positive, then runs frames of
// one wait_frame each and returns when sync() lies in -7..-1, after kFrameLimit frames, or on
// quit_flag. Returns the frames presented.
int32_t fly(int16_t (*sync)());
// Builds the part's rule-built tables (depth steps, haze, column directions); once per run.
void build_tables();
// Draws the landscape seen from path frame `frame` into the 320 x 200 display memory.
void draw_view(int32_t frame);
// Whether draw_view tests eight columns' steps at once where the processor can (the default);
// the picture is the same either way.
void use_vector_steps(bool on);

}  // namespace parts::terrain
