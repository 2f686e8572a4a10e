// picture.h -- the run-length picture coder the painters write their pictures with (the format
// fx::decode_picture_row reads).
#pragma once
#include <cstdint>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/paint/raster.h"

namespace forge::paint {

// The run-length picture: header, 6-bit palette of colours entries, rows of code.
Bytes code_picture(const uint8_t* pixels, int width, int rows, const uint8_t* palette, int colours);

// A painted image as a run-length picture: a palette of colours entries chosen over iterations
// rounds, every pixel ordered-dithered (amplitude dither) to it, the 6-bit palette padded to 256.
Bytes quantise_picture(const std::vector<Rgb>& image, int width, int rows, int colours,
                       int iterations, float dither);

}  // namespace forge::paint
