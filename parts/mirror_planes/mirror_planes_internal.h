// mirror_planes_internal.h -- the mirrored planes: mirrored bit-plane pictures with the running
// light and the moire lens (mirror_planes.cpp), the echoing XOR-filled gratings (gratings.cpp)
// and the picture slide-in with shake (slide_in.cpp). Their shared state and the stages the
// tests and benchmarks call.
#pragma once
#include <cstdint>

namespace parts::mirror_planes {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kSourceBytesPerRow = 40, kSourceRows = 200;     // 320 x 200, one bit a pixel
constexpr int kPlaneBytesPerRow = 80, kPlaneRows = 400;       // mirrored: 640 x 400
constexpr int kPlaneBytes = kPlaneBytesPerRow * kPlaneRows;   // 32,000
constexpr int kSlotBytes = kSourceBytesPerRow * kSourceRows;  // 8,000: one 320 x 200 shape
constexpr int kEchoPlanes = 4, kEchoSlots = 8;
constexpr int kRingCopies = 8;
constexpr int kScreenWidth = 320, kScreenRows = 200;
constexpr int kPictureRows = 400;  // the slide-in picture, 320 x 400

// Each byte value as eight bytes of 0 or 1, leftmost pixel (the top bit) first, in memory order
// on a little-endian machine: eight pixels of one plane at once.
struct SpreadTable {
  uint64_t bits[256];
  constexpr SpreadTable() : bits() {
    for (int v = 0; v < 256; v++)
      for (int i = 0; i < 8; i++)
        if (v & (0x80 >> i)) bits[v] |= uint64_t{1} << (8 * i);
  }
};
inline constexpr SpreadTable kSpread;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct Point {
  int32_t x, y;
};

struct MirrorPlanesState {
  // Tables built at the start of the part.
  uint8_t overlap_palettes[16][48];  // beat level x 16 entries x RGB
  int8_t wobble_scale[16][256];      // row a: (a x d') / 15, d' = d as a signed byte
  uint8_t xor_fill[256];             // bit i = XOR of bits 7..i
  uint8_t xor_carry[256];            // 0x80 when bit 0 of xor_fill is set
  // The pictures: the band's three planes and the lens plane, the rings and their shifts.
  uint8_t band_planes[4][kPlaneBytes];
  uint8_t ring_copies[kRingCopies][kPlaneBytes];  // copy k: the ring plane k bits to the right
  // Gratings: the shape of this frame and the ring of echoes (carried across the phases).
  uint8_t shape[kSlotBytes];
  uint8_t echo[kEchoPlanes][kEchoSlots][kSlotBytes];
  int32_t echo_plane, echo_slot;
  int32_t beat_level, last_row;
  // Slide-in: the decoded picture, its palette and the bright palettes of the flash.
  uint8_t picture[kScreenWidth * kPictureRows];
  uint8_t picture_palette[768];
  uint8_t bright_palettes[16][768];
  uint8_t file_buffer[80000];
};
extern MirrorPlanesState state;

// ---------------------------------------------------------------------------------------------
// Music cues
// ---------------------------------------------------------------------------------------------

// The part begins four rows before a section ends (or anywhere in its first half).
constexpr bool start_cue(int32_t sync) { return sync >= -4; }
// The curtain waits for the last three rows before the section, then for a row 7 (mod 8).
constexpr bool curtain_cue(int32_t sync) { return sync >= -3; }
constexpr bool beat_row(int32_t row) { return (row & 7) == 7; }
// The picture slides in after row 48 of order 35.
constexpr bool slide_cue(int32_t order, int32_t row) {
  return order > 35 || (order == 35 && row > 48);
}
// The held picture stays while the music is outside the last 5 rows before a section and its
// first 16 rows.
constexpr bool hold_on(int32_t sync) { return sync < -5 || sync > 15; }

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// Overlap palettes, wobble table and XOR-fill table.
void build_tables();
// One 640 x 400 plane from a 320 x 200 one: each row followed by its mirror image, the lower
// half the upper half upside down.
void mirror_plane(uint8_t* plane, const uint8_t* source);
// The shifted ring copies from ring_copies[0].
void shift_ring_copies();
// Palette indices b0 + 2 b1 + 4 b2 + 8 b3 of the 320 x 200 window at plane byte offset and bit
// of the four band planes, to the start of display memory.
void convert_window(int32_t offset, int32_t bit);

// Gratings.
void clear_shape();
// Toggles the edges of the quadrilateral (clipped to the screen) into the shape buffer.
void draw_quad(const Point corners[4]);
// Eleven bars at angle b, size k, centre (cx, cy).
void draw_grating(int32_t b, int32_t k, int32_t cx, int32_t cy);
// The shape, filled by XOR parity, into echo plane t, slot u.
void fill_into_slot(int32_t t, int32_t u);
// Slot u of the four echo planes to display memory, columns left of margin black.
void show_slot(int32_t u, int32_t margin);
// Gratings of phases 3, 4, 5 (after the curtain of the mirrored planes).
void run_gratings();

// Slide-in: the picture to display memory moved right by shift (left when negative).
void show_picture_at(int32_t shift);
// Load, music wait, slide-in, shake and hold.
void run_slide_in();

}  // namespace parts::mirror_planes
