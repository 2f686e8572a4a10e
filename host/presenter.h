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

}  // namespace host
