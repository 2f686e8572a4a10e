// intro.h -- the forge's painters for the intro: its landscape and palette, and its font with
// the title emblems.
#pragma once
#include <cstdint>

#include "tools/forge/forge.h"

namespace forge::intro {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kLandscapeWidth = 640, kLandscapeHeight = 200, kLandscapeShown = 150;
constexpr int kFontRows = 30, kFontColumns = 1500;
constexpr int kEmblemWidth = 215, kEmblemTop = 1015, kEmblemBottom = 1232;

// ---------------------------------------------------------------------------------------------
// Painters (each deterministic)
// ---------------------------------------------------------------------------------------------

// The 640 x 200 panorama (indices below 64) and the 768-byte intro palette.
void paint_landscape(Bytes* landscape, Bytes* palette);
// The 30 x 1500 level font (45,001 bytes): the glyphs in charset order, then the two emblems.
Bytes rasterise_font();

}  // namespace forge::intro
