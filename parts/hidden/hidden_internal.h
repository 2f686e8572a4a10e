// hidden_internal.h -- the Hidden Part's state and stages, for the part and its tests.
#pragma once
#include <cstdint>

namespace parts::hidden {

constexpr int32_t kRowBytes = 40;  // 320 pixels, one bit each, leftmost in bit 7
constexpr int32_t kScreenRows = 400;
constexpr int32_t kPlaneBytes = 32000;  // rows 0..399 use the first 16,000 bytes
constexpr int32_t kSlots = 128, kSlotBytes = 8192, kRingSlots = 64;
constexpr int32_t kSlotPlaneB = 4096;  // plane A at byte 0, plane B here
constexpr int32_t kFieldRows = 100;    // rows of a slot's planes
constexpr int32_t kStars = 1024;
constexpr int32_t kPageRowBytes = 80;  // plane 0's 40 bytes, then planes 1 and 2's 40
constexpr int32_t kWindowFull = 99;    // open counter's top
constexpr uint16_t kFirstPage = 1200, kSecondPage = 3200, kRefill = 1500;

struct Star {
  uint16_t z;  // depth 0..255 (the high byte stays 0)
  int16_t x, y;
  uint16_t unused;
};

struct HiddenState {
  uint8_t display_planes[4][kPlaneBytes];
  uint8_t star_ring[kSlots][kSlotBytes];
  uint16_t ring_index;
  Star star_records[kStars];
  uint32_t star_seed;
  int16_t depth_scale_x[256], depth_scale_y[256];
  uint16_t visible_count;
  uint16_t frame_number;
  int16_t open_counter, close_counter;
  uint16_t page_offset;
  uint8_t fade_count;
};
extern HiddenState state;

// The next random coordinate, -512..511, from star_seed (which moves on).
int16_t random_coordinate();
// Clears the planes and the ring, places the stars, builds the depth factors, sets the
// counters and runs 100 unshown frames of star phase A.
void init_hidden();
// Star phase A (512 stars, no echoes) and B (all 1024, with echoes 17 slots ahead), into the
// current slot.
void star_phase_a();
void star_phase_b();
// One frame's work after the tick: the palette fade, the frame number's events and star
// phase, the stars into the planes' even rows, the text window, the planes into display memory.
void hidden_frame();
// The text window on the odd rows (counters moved on, then drawn by h).
void draw_text_window();
// The four planes into display_memory: one colour index of 0..15 per pixel.
void planes_to_display();

}  // namespace parts::hidden
