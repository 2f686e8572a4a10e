// presenter.h -- the presenter's picture in software: the reference for the GPU path, the
// window's picture under a software rasteriser, and the capture tool's renderer. A leaf: it
// includes nothing of the demo, so the host and the platform backends both build on it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace present {

// The presenter's picture: the display's colour image, 640x400 pixels 0x00RRGGBB, of which a
// mode shows its top-left mode_width x mode_height.
constexpr int kImageWidth = 640, kImageHeight = 400;

// The integer magnification for an output of width x height: max(1, min(W/320, H/200)).
int scale_factor(int width, int height);

// Renders what the window shows for the 640x400 image at an output of width x height pixels
// (out: width x height entries 0x00RRGGBB): black, and the centred 320s x 200s rectangle
// showing image columns 0..mode_width, rows 0..mode_height, mixed (1-blend) bilinear + blend
// nearest, both clamped at the border of the whole 640x400 image.
void software_present(const uint32_t* image, int mode_width, int mode_height, float blend,
                      uint32_t* out, int width, int height);

// The same picture's output rows first .. first + count - 1 (clipped to the output): row
// first + k goes to out + k * pitch. With inside_only, rows outside the rectangle and the
// columns beside it are not written (they are black, and the caller keeps them so).
void software_present_rows(const uint32_t* image, int mode_width, int mode_height, float blend,
                           int width, int height, int first, int count, uint32_t* out,
                           ptrdiff_t pitch, bool inside_only);

// The image rows that output row y of that picture reads, lowest and highest; false when the
// row is wholly black (outside the rectangle).
bool software_present_row_source(int mode_width, int mode_height, int width, int height, int y,
                                 int* lowest, int* highest);

// The same picture's output rows first_row .. first_row + rows - 1 only, into out (rows x width
// entries), so that a large output can be made and used a cache-sized band at a time. The
// bands of one picture go from row 0 down: a band at row 0 starts the picture, and the bands
// after it of the same image and mode reuse the texel rows it filtered. Stored through the
// cache, for a caller that reads the band straight after.
void software_present_band(const uint32_t* image, int mode_width, int mode_height, float blend,
                           uint32_t* out, int width, int height, int first_row, int rows);

// Whether the presenter takes its plain loop (that of the browser build and of processors
// without AVX2; the same bits as the fast one) instead of the fastest the processor has.
// For the tests and the benchmark that compare the two.
void set_software_present_plain(bool plain);

}  // namespace present
