// lens_rotozoom_internal.h -- the stages of the part (reveal, glass lens, rotozoomer), for
// its tests and benchmarks.
#pragma once
#include <cstdint>

namespace parts::lens_rotozoom {

constexpr int kWidth = 320, kHeight = 200, kPixels = kWidth * kHeight;
constexpr int kLensRows = 116;
constexpr int kRotoWidth = 160, kRotoHeight = 100;
constexpr int kLensFrames = 715, kRotoFrames = 2000;

// The four lens tables: 120 row records (u16 offset from the table's start, s16 count), each
// pointing at a start or base s and its count entries.
struct LensTables {
  const uint8_t* rim;      // s, then count source offsets: pixel s + k reads s + entry k
  const uint8_t* band;     // s, then count (destination, source) pairs, both added to s
  const uint8_t* core;     // the same
  const uint8_t* restore;  // s, then count offsets added to s: plain picture pixels
};

struct LensRotozoomState {
  uint8_t part_palette[768];                   // 0-63 the picture, 64-255 three tinted groups
  uint8_t white_fade[80][192];                 // 0-63 towards white, 64-79 from white back
  uint8_t lens_fade[32][576];                  // entries 64-255, bare tint .. full tinted colours
  int32_t front_a[kHeight], front_b[kHeight];  // reveal fronts, 1/64 pixel
  int32_t step_a[kHeight], step_b[kHeight];
  uint8_t roto_texture[65536];
  uint8_t roto_texture_turned[65536];
  uint8_t roto_image[kRotoHeight][kRotoWidth];
};
extern LensRotozoomState state;

// The built-in picture's 6-bit palette (64 entries used) and its 320 x 200 pixels.
const uint8_t* picture_palette();
const uint8_t* picture_pixels();
LensTables builtin_lens_tables();

// part_palette, white_fade, lens_fade and roto_texture from the picture and its palette.
void build_tables(const uint8_t* palette, const uint8_t* pixels);
// roto_texture_turned: row y, column x = roto_texture row 255 - x, column y.
void build_turned_texture();

// Fronts and steps of every row.
void start_reveal();
// One sub-step: each row copies the pixels under both fronts, then the fronts move.
void reveal_substep(const uint8_t* pixels, uint8_t* screen);

// One lens frame at centre (x, y): rows in pairs j, 115 - j; a row whose base lies outside
// 0..64000 is skipped, pixels off the picture are not written, and a source above or below it
// reads the first or last row.
void draw_lens(const LensTables& t, const uint8_t* pixels, uint8_t* screen, int32_t x, int32_t y);

// One rotozoomer frame into roto_image; show_roto puts it on screen with 2 x 2 pixels.
void rotozoom_frame(int32_t p0, int32_t p1, int32_t p2, int32_t p3);
void show_roto(uint8_t* screen);

}  // namespace parts::lens_rotozoom
