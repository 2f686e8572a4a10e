// flash_anim.h -- the forge's painter and coder for the flash animation.
#pragma once
#include <cstdint>

#include "tools/forge/forge.h"

namespace forge::flash_anim {

constexpr int kAnimFrames = 40, kAnimPixels = 64000;

// The animation palette and its run-length stream.
void render_animation(Bytes* palette, Bytes* stream);
// Appends one animation frame: runs of pixels that differ from previous, skips where they are
// equal; a 0 ends it and zeros pad it to 16 bytes.
void code_anim_frame(const uint8_t* previous, const uint8_t* frame, Bytes* out);

}  // namespace forge::flash_anim
