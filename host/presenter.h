// presenter.h -- the presenter's picture in software: the reference for the GPU path and the
// capture tool's renderer.
#pragma once
#include <cstdint>

namespace host {

// The integer magnification for an output of width x height: max(1, min(W/320, H/200)).
int scale_factor(int width, int height);

// Renders what the window shows for the 640x400 image at an output of width x height pixels
// (out: width x height entries 0x00RRGGBB): black, and the centred 320s x 200s rectangle
// showing image columns 0..mode_width, rows 0..mode_height, mixed (1-blend) bilinear + blend
// nearest, both clamped at the border of the whole 640x400 image.
void software_present(const uint32_t* image, int mode_width, int mode_height, float blend,
                      uint32_t* out, int width, int height);

// The same picture's output rows first_row .. first_row + rows - 1 only, into out (rows x width
// entries), so that a large output can be made and used a cache-sized band at a time. The
// bands of one picture go from row 0 down: a band at row 0 starts the picture, and the bands
// after it of the same image, mode and blend reuse the texel rows it filtered.
void software_present_band(const uint32_t* image, int mode_width, int mode_height, float blend,
                           uint32_t* out, int width, int height, int first_row, int rows);

}  // namespace host
