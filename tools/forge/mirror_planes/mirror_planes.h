// mirror_planes.h -- the forge's painters for the row 6 part: the quarter pictures in bit-plane
// form that the part mirrors four-fold (rings for the lens, bands for the running light), and
// the portrait "troll.up" of the slide-in.
#pragma once
#include "tools/forge/forge.h"

namespace forge::mirror_planes {

constexpr int kQuarterWidth = 320, kQuarterRows = 200;
constexpr int kPortraitWidth = 320, kPortraitRows = 400;

// 8,000 bytes: one bit a pixel, the top-left quarter of concentric rings.
Bytes paint_rings();
// 24,000 bytes: per row the three planes of 40 bytes; bands of the values 1..7.
Bytes paint_bands();
// The portrait as a run-length picture of exactly size bytes.
Bytes paint_portrait(int32_t size);

}  // namespace forge::mirror_planes
