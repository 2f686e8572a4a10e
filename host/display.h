// display.h -- the emulated VGA display: index memory, the 6-bit palette port, and the frame
// presentation that every part ends its frames with. Main thread only; not thread-safe.
#pragma once
#include <cstdint>

#include "present/presenter.h"

namespace host {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kDisplayBytes = 614400;
using present::kImageHeight;  // the colour image is the presenter's picture
using present::kImageWidth;

// ---------------------------------------------------------------------------------------------
// The display state: one global record, read and written by the parts directly
// ---------------------------------------------------------------------------------------------

struct DisplayState {
  uint8_t display_memory[kDisplayBytes];  // palette indices, row stride = mode_width
  uint32_t display_start;                 // offset of the visible picture
  int32_t mode_width = 320, mode_height = 200;
  uint32_t palette[256];  // bytes blue, green, red, 0 (0x00RRGGBB); channel = 6-bit value x 4
  int32_t dac_write_index, dac_write_component;  // component 0 red, 1 green, 2 blue
  int32_t dac_read_index, dac_read_component;
  float blend_factor = 0.8f;     // 0 smooth (bilinear) .. 1 sharp (nearest)
  int32_t frame_counter;         // frames since the part started, counted by the part
  int32_t fade_steps;            // palette fade frames still to run
  const int16_t* fade_delta;     // 768 per-frame increments, 8.8; none without a fade
  int16_t fade_accum[768];       // the fading palette in 8.8, RGB triples
  uint8_t fade_palette[768];     // high bytes of fade_accum
  const uint8_t* upload_source;  // 768 bytes the next palette tick uploads
  int32_t upload_pending;
  uint32_t colour_image[kImageWidth * kImageHeight];  // the presenter's picture
  // colour_image is 0 outside its first image_used_width columns of its first
  // image_used_height rows (what conversions wrote since the reset cleared it).
  int32_t image_used_width, image_used_height;
};

extern DisplayState display;

// ---------------------------------------------------------------------------------------------
// Palette port (the VGA DAC): 6-bit components in, x4 into the 8-bit palette; index wraps at 256
// ---------------------------------------------------------------------------------------------

// Byte of palette entry index for component c (0 red, 1 green, 2 blue) in memory order.
inline uint8_t* dac_byte(int index, int component) {
  return reinterpret_cast<uint8_t*>(&display.palette[index]) + (2 - component);
}

inline void dac_set_write_index(int n) {
  display.dac_write_index = n;
  display.dac_write_component = 0;
}

inline void dac_write(int value) {
  DisplayState& d = display;
  *dac_byte(d.dac_write_index, d.dac_write_component) = static_cast<uint8_t>(value * 4);
  if (++d.dac_write_component == 3) {
    d.dac_write_component = 0;
    d.dac_write_index = (d.dac_write_index + 1) & 255;
  }
}

// Leaves the read component where it was.
inline void dac_set_read_index(int n) { display.dac_read_index = n; }

inline int dac_read() {
  DisplayState& d = display;
  int v = *dac_byte(d.dac_read_index, d.dac_read_component) >> 2;
  if (++d.dac_read_component == 3) {
    d.dac_read_component = 0;
    d.dac_read_index = (d.dac_read_index + 1) & 255;
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Sets the mode and blend and clears the per-part fields (fade, upload, counters, colour
// image). display_memory, display_start, the palette and the port registers carry over.
void reset_display(int width, int height, float blend);

// Converts the visible picture through the palette into colour_image (per mode; any other
// mode converts nothing). 640x350 lands at image row 0, so all 350 lines are shown.
void convert_frame();
// The columns and rows of colour_image that convert_frame draws in the current mode (0 x 0 in
// a mode it does not convert).
void conversion_area(int* width, int* height);
// What convert_frame does, for width x height index pixels (width a multiple of 8) through
// palette: a picture converted later than it was shown (the capture tool).
void convert_picture(const uint8_t* src, const uint32_t* palette, int width, int rows);

// Ends a frame: takes at most one window event (close and Escape set quit_flag), converts the
// visible picture (unless the platform does not look at it) and presents it.
void present_frame();
// Called by present_frame after the conversion, before the picture goes out (capture tool).
void set_present_hook(void (*hook)());

}  // namespace host
