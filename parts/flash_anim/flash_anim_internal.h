// flash_anim_internal.h -- the flash animation's frame decoder and white levels, for the part
// and its tests.
#pragma once
#include <cstdint>

namespace parts::flash_anim {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kFramePixels = 64000;
constexpr int kFrames = 40, kSteps = 45;
constexpr int kFrameAlign = 16;

// White level (0..63) of each step; entries 1..45 are used.
extern const int32_t kBrightness[100];

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Decodes the frame that starts at stream offset pos into pixels (64,000 bytes; skipped pixels
// keep their value) and returns the offset of the next frame: after the frame's 0 byte, rounded
// up to a multiple of 16. Runs and skips never write past the 64,000 pixels, and a stream that
// ends without its 0 byte ends the frame there.
int32_t decode_frame(const uint8_t* stream, int32_t size, int32_t pos, uint8_t* pixels);

// Palette w of the white fades: each component (63 w + (64 - w) p) / 64.
void build_white_fade(const uint8_t* palette, int w, uint8_t* out);

}  // namespace parts::flash_anim
