// opening.h -- the forge's painters for the opening of the demo: the intro's landscape, palette
// and font with the title emblems, the flash animation, and the logo picture.
#pragma once
#include <cstdint>

#include "tools/forge/forge.h"

namespace forge::opening {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kLandscapeWidth = 640, kLandscapeHeight = 200, kLandscapeShown = 150;
constexpr int kFontRows = 30, kFontColumns = 1500;
constexpr int kEmblemWidth = 215, kEmblemTop = 1015, kEmblemBottom = 1232;
constexpr int kAnimFrames = 40, kAnimPixels = 64000;
constexpr int kLogoWidth = 320, kLogoHeight = 400, kLogoColours = 80;

// ---------------------------------------------------------------------------------------------
// Painters (each deterministic)
// ---------------------------------------------------------------------------------------------

// The 640 x 200 panorama (indices below 64) and the 768-byte intro palette.
void paint_landscape(Bytes* landscape, Bytes* palette);
// The 30 x 1500 level font (45,001 bytes): the glyphs in charset order, then the two emblems.
Bytes rasterise_font();
// The animation palette and its run-length stream.
void render_animation(Bytes* palette, Bytes* stream);
// The logo as a run-length picture.
Bytes paint_logo();

// ---------------------------------------------------------------------------------------------
// Coders (also used to check the output)
// ---------------------------------------------------------------------------------------------

// Appends one animation frame: runs of pixels that differ from previous, skips where they are
// equal; a 0 ends it and zeros pad it to 16 bytes.
void code_anim_frame(const uint8_t* previous, const uint8_t* frame, Bytes* out);
// The run-length picture: header, 6-bit palette of colours entries, rows of code.
Bytes code_picture(const uint8_t* pixels, int width, int rows, const uint8_t* palette, int colours);

}  // namespace forge::opening
