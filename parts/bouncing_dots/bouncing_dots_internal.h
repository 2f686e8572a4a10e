// bouncing_dots_internal.h -- the bouncing dots' state and stages (set-up, one step of the
// launch choreography, the per-frame dot update and drawing), for the part, its tests and its
// benchmark.
#pragma once
#include <cstdint>

namespace parts::bouncing_dots {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kDots = 512;
constexpr int kStepLimit = 2450;  // steps 1..2450; the last ten show a black palette
constexpr int kFloorBytes = 64000;
// The balls of the bottom rows reach 643 bytes past the visible picture (rows 200 and 201 of
// display memory, cleared at set-up): erasing them reads these zeros.
constexpr int kFloorSlack = 644;
constexpr int kShadowColour = 87;
constexpr int32_t kFirstSeed = 10;

// Where the launch choreography changes (step numbers m).
constexpr int kRingStep = 500, kCircleStep = 900, kRandomStep = 1700, kFlashStep = 2360,
              kFadeOutStep = 2400, kBlackStep = 2440;

// ---------------------------------------------------------------------------------------------
// Types and globals
// ---------------------------------------------------------------------------------------------

struct Dot {
  int16_t x, y, z, vy;
  uint16_t shadow_at, ball_at;  // display offsets last drawn at (kept from run to run)
};

// What survives from one run of the part to the next (and starts so at program start).
struct DotsCarry {
  int32_t dot_seed = kFirstSeed;  // random state
  Dot dots[kDots];                // positions are set up anew; shadow_at and ball_at carry over
};

struct DotsState {
  int16_t dot_count;
  int32_t launch_order[kDots];  // a permutation: the order of re-launching
  int32_t launch_cursor;
  int16_t row_offset[200];
  uint8_t ball_row0[128][4], ball_row1[128][4], ball_row2[128][4];  // by depth class
  uint8_t floor_picture[kFloorBytes + kFloorSlack];                 // what erasing restores
  uint8_t base_palette[768], work_palette[768];
  int16_t rot_cos, rot_sin;  // the swarm's turn, sine x 64
  int16_t floor_y, bounce_keep, gravity;
  int32_t step;           // m
  int32_t phase;          // F: the next phase counter
  int32_t launch_height;  // g
  int32_t angle, angle_counter, spin, gravity_level;
};

extern DotsCarry dots_carry;
extern DotsState state;

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// One random draw: advances dot_seed, returns dot_seed / 65536 (truncated, signed).
int32_t draw_random();
// Resets the state and builds the floor, palettes and tables; the display is black afterwards.
void set_up();
// One step of the choreography: re-launches a dot, moves the palette in the closing steps,
// turns the swarm and sets gravity.
void step();
// Moves and draws every dot, erasing each from floor_picture first.
void draw_dots();

}  // namespace parts::bouncing_dots
