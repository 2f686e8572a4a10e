// logo.h -- the forge's painter for the logo picture.
#pragma once

#include "tools/forge/forge.h"
#include "tools/forge/paint/raster.h"

namespace forge::logo {

constexpr int kLogoWidth = 320, kLogoHeight = 400, kLogoColours = 80;

// The logo as a run-length picture.
Bytes paint_logo();
// The logo's chrome at t (0 at the top of a shape, 1 at its foot); the icon wears it too.
paint::Rgb chrome(float t);

}  // namespace forge::logo
