// dot_tunnel_internal.h -- the stages of the dot tunnel, for the part, its tests and its
// benchmark.
#pragma once
#include <cstdint>

namespace parts::dot_tunnel {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kRings = 101, kNearest = 4, kFarthest = 80, kCentreRing = 5;
constexpr int32_t kDots = 64, kShapeSizes = 138;
constexpr int32_t kSlots = 7501, kLastSlot = 7500;
constexpr int32_t kRowOffsets = 501;
constexpr uint16_t kOffScreen = 64000;
constexpr int32_t kFrames = 1060, kLastVisibleTick = 958;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct Ring {
  int32_t x, y;
  uint8_t colour_base;  // 64 or 128 (two grey ramps), 0 invisible
};

struct DotTunnelState {
  Ring rings[kRings];  // 100 the newest, 0 the oldest
  int32_t ring_size[kRings];
  uint16_t row_offset[kRowOffsets];  // (i - 100) x 320 for i 100..299, else off screen
  uint16_t dot_slots[kSlots];        // where each dot went last frame, kOffScreen for none
  uint16_t tick;
};
extern DotTunnelState state;

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// Rings invisible, slots empty, tick 0, the size and row tables, and the palette.
void start_tunnel();
// Erases last frame's dots and draws the rings from depth 80 in to depth 4.
void draw_rings();
// One tick: the next ring is born on the path and every ring moves one depth closer. Returns
// false when the part's length is reached.
bool advance_tick();

}  // namespace parts::dot_tunnel
