// picture.h -- the run-length picture coder the painters write their pictures with (the format
// fx::decode_picture_row reads).
#pragma once
#include <cstdint>

#include "tools/forge/forge.h"

namespace forge::paint {

// The run-length picture: header, 6-bit palette of colours entries, rows of code.
Bytes code_picture(const uint8_t* pixels, int width, int rows, const uint8_t* palette, int colours);

}  // namespace forge::paint
