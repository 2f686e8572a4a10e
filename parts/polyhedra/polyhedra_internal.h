// polyhedra_internal.h -- the stages of the polyhedra (curtain wipe, board drop, scene set-up, the
// choreography and the scene loop), for the part, its tests and its benchmark.
#pragma once
#include <cstdint>

#include "parts/polyhedra/translucent.h"

namespace parts::polyhedra {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kStepLimit = 7000;
constexpr int32_t kBoardRows = 116, kBoardWidth = 320;
constexpr uint32_t kSettleTicks = 300, kSceneTicks = 333;

// The board's 16 colours, 6-bit RGB.
extern const uint8_t drop_board_palette[48];

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct PolyhedraState {
  int32_t step;
  int32_t spin_a, spin_b;  // tenths of a degree, 0..10799
  int32_t drop_y, drop_speed;
  int32_t bounce_num, bounce_den;
  int32_t squash, squash_speed;
  int32_t scale_a_x, scale_a_y, scale_a_z, scale_b;
  Vec3 offset_a, offset_b;
  uint8_t base_palette[48];
  uint8_t working_palette[48];
  uint32_t tick_origin;
  uint8_t wipe_source[768];
};
extern PolyhedraState state;

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// The two white curtains over the 320x400 picture while palette entries 0..127 go grey; ends
// with entry 0 black and the first 128,000 bytes cleared. Returns the frames presented.
int32_t run_wipe();
// The board unfolding, falling and bouncing in 320x200. Returns the frames drawn.
int32_t run_board_drop();
// The choreography's initial values (step 0).
void start_choreography();
// The translucent palette from the board's, shade mode 9, the screen kept as the background.
void set_up_scene();
// One choreography step (positions, scales, palette, the board's erasing).
void choreography_step();
// The scene's objects drawn for the current step (begin_frame .. end_frame).
void render_scene();
// The scene loop until the step limit, quit_flag, or a sync value of -15..-1 from sync().
// Returns the steps run.
int32_t run_scene(int16_t (*sync)());

}  // namespace parts::polyhedra
