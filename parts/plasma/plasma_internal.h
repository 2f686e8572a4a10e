// plasma_internal.h -- the stages of the plasma (the woven plasma and the plasma-textured
// cube), for its tests and benchmarks.
#pragma once
#include <cstdint>

namespace parts::plasma {

// ---------------------------------------------------------------------------------------------
// The plasma
// ---------------------------------------------------------------------------------------------

constexpr int kPlasmaRows = 280, kPlasmaColumns = 84;
constexpr int kStages = 3;

struct PlasmaTables {
  uint8_t wave[16384];    // plasma_wave: 2..125, period 4096
  uint16_t warp_1[8192];  // 18..1005, period 4096
  uint16_t warp_2[8192];  // 73..1974, period 4096
};
extern PlasmaTables plasma_tables;
extern const uint8_t kPlasmaHump[64];
extern const uint16_t kPlasmaSlide[65];
extern const int32_t kPlasmaPhaseSets[4][8];  // layer B p1..p4, then layer A p1..p4
extern const int32_t kPlasmaStageTicks[kStages];

struct PlasmaState {
  int32_t phase_a[4], phase_b[4];  // p1..p4, 0..4095
  int32_t pending[8];              // the phases that take over at the next swap
  int32_t stage, delta_sets_used;
  int32_t top;             // screen row of the plasma's first row
  int32_t slide_phase;     // frames into a stage change (slide, fade, swap); 0 none
  uint8_t fade[1536];      // 768 colour bytes, then 768 fraction bytes
  int16_t deltas[3][768];  // 8.8 per frame
  const int16_t* delta;    // the current fade's deltas
  uint8_t layer_a[kPlasmaRows][kPlasmaColumns], layer_b[kPlasmaRows][kPlasmaColumns];
};
extern PlasmaState state;

// plasma_wave and both warps from their formulas (once).
void build_plasma_tables();
// The three fade delta sets from plasma_hump.
void build_delta_sets();
// All 280 rows of one layer from its phases p1..p4.
void compute_layer(uint8_t (*rows)[kPlasmaColumns], const int32_t* p);
// The two layers woven in a checkerboard into rows top..min(top + 279, 399) of a 320-wide
// screen (layer B where x + y is even).
void weave(uint8_t* screen, int32_t top);
// One fade step over the 768 components: fraction += low byte, colour += high byte + carry.
void fade_step(uint8_t* fade, const int16_t* delta);

// ---------------------------------------------------------------------------------------------
// The cube
// ---------------------------------------------------------------------------------------------

constexpr int kBufferWidth = 640, kBufferRows = 134, kRingSlots = 8;
constexpr int kKeys = 136;

struct CubeTables {
  int32_t wave_sine[1024];
  uint8_t textures[3][64 * 256];
  uint8_t wave_offsets[128][256];
  uint8_t base_palette[768];
  int16_t sine[1024];
};
extern CubeTables cube_tables;
extern const int16_t kCubeKeys[kKeys][8];

struct SpanEntry {
  uint16_t left, right;  // (640, 0) is empty
};

struct CubeState {
  int32_t frame_count;
  int32_t cam[8][3];     // camera-space corners
  int32_t screen[8][2];  // sx, sy
  int32_t light[3];
  uint8_t frame_palette[768];
  int32_t visible[6], visible_count;
  int32_t last_level[6];  // per position of the visible list
  uint8_t buffer[kBufferRows][kBufferWidth];
  SpanEntry ring[kRingSlots][256];
  int32_t ring_index;
};
extern CubeState cube_state;

// Every cube table from its rule, and the object's start state.
void build_cube_tables();
void reset_cube();
// The eight key values at path position p, blended over keys p / 256 .. p / 256 + 3.
void blend_keys(int32_t p, int32_t* out);
// Key blend, rotation, light and corners for frame_count.
void transform_cube();
// Visible faces and their levels; changed levels rescale their palette blocks.
void light_faces();
// The visible faces into the buffer (recording the current ring slot).
void fill_faces();
// Buffer rows, middle 320 columns, each tripled into a 320 x 400 screen.
void copy_buffer(uint8_t* screen);
// Erases what the previous frame's silhouette had beyond this frame's; the ring moves on.
void erase_trail();
// The cube's start wait is over (the sync value read as unsigned, like the loop after it).
inline bool cube_wait_over(int16_t sync) { return static_cast<uint16_t>(sync) >= 13; }
// The cube runs while the sync value, read as unsigned, is below 65532.
inline bool cube_runs(int16_t sync) { return static_cast<uint16_t>(sync) < 65532; }

void plasma_scene();
void cube_scene();

}  // namespace parts::plasma
