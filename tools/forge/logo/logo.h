// logo.h -- the forge's painter for the logo picture.
#pragma once

#include "tools/forge/forge.h"

namespace forge::logo {

constexpr int kLogoWidth = 320, kLogoHeight = 400, kLogoColours = 80;

// The logo as a run-length picture.
Bytes paint_logo();

}  // namespace forge::logo
