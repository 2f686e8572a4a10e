// picture_show.h -- the forge's painter of the closing picture (row 16).
#pragma once

#include "tools/forge/forge.h"

namespace forge::picture_show {

constexpr int kShowColours = 72;  // the picture uses indices 0..71

// Dawn over the lake, 320 x 400, as a run-length picture with its palette.
Bytes paint_dawn();

}  // namespace forge::picture_show
