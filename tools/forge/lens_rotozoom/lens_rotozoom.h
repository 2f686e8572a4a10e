// lens_rotozoom.h -- the row 9 data: the hall picture, the glass lens's four row tables, the
// lens's and the rotozoomer's paths.
#pragma once
#include "tools/forge/forge.h"

namespace forge::lens_rotozoom {

constexpr int kWidth = 320, kHeight = 200;

// lens_picture: 16-byte header, 768-byte palette (64 colours used), 320 x 200 pixels 0..63.
Bytes paint_hall();

// The four lens tables, in the order rim, band, core, restore.
struct LensTables {
  Bytes rim, band, core, restore;
};
LensTables model_glass();

// lens_path (715 x (x, y)) and roto_path (2000 x (p0, p1, p2, p3)), signed 16-bit.
Bytes plan_lens_path();
Bytes plan_roto_path();

// Fails the forge unless the lens, drawn along the path as the part draws it, leaves no trail
// and has erased itself by the end.
void check_lens_trail(const LensTables& t, const Bytes& path);

}  // namespace forge::lens_rotozoom
