// lattice_scroller.h -- the lattice scroller's art: a steel drum that fills the screen's width,
// whose 34 slat rows carry the lattice's cells, the picture and palette around it, and the scroll
// text.
#pragma once
#include <cstdint>

#include "tools/forge/forge.h"

namespace forge::lattice_scroller {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kRows = 34, kColumns = 158, kPhases = 3;
constexpr int kFineColumns = 3 * kColumns - 3;  // fine columns 1..471 carry cells 1..157
constexpr int kTextRows = 34, kTextColumns = 400;
constexpr int kWidth = 320, kHeight = 200;

// The drum, in screen pixels: a vertical cylinder seen from slightly above.
constexpr float kCentreX = 160.0f;
constexpr float kRadius = 166.0f;  // wider than half the screen: the edges are still the front
constexpr float kBandTop = 43.0f;  // top of slat row 0 at the drum's sides
constexpr float kSag = 13.0f;      // how much lower the rows lie at the front than at the sides
constexpr float kPitch = 3.0f;     // pixels from one slat row to the next
constexpr float kSlat = 2.0f / 3;  // lit share of a row; the rest is the groove between slats

// Palette: 0 black, 1..kPictureColours the picture, then the text's inks.
constexpr int kPictureColours = 200;
constexpr int kChromeFirst = 208, kChromeCount = 22;  // the name's chrome, top row to bottom
constexpr int kGoldFirst = 232, kGoldCount = 12;      // the small lines' gold
constexpr int kOutline = 250, kOutlineDeep = 251;     // dark rims that part text from picture

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

// Where on the drum the pixel centre (x + 0.5, y + 0.5) lies: the angle from the front
// (radians, negative to the left), the fine column u (1 at the left edge .. 472 at the right)
// and the slat row coordinate v (0..34 over the band). false outside the drum's width.
bool drum_point(int x, int y, float* theta, float* u, float* v);

// ---------------------------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------------------------

// The three phases' pixel sets (count, then positions, per cell, row by row).
void build_cells(Bytes sets[kPhases]);
// The 320 x 200 picture and the 768-byte palette (text inks included).
void paint_background(Bytes* picture, Bytes* palette);
// The 34 x 400 scroll text of palette indices.
Bytes set_text();

}  // namespace forge::lattice_scroller
