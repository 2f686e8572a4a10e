// display.cpp -- the display state, its reset, the palette conversion and present_frame.
#include <cstring>

#include "host/display.h"
#include "host/host.h"
#include "platform/platform.h"

namespace host {

DisplayState display;

static void (*present_hook)() = nullptr;
void set_present_hook(void (*hook)()) { present_hook = hook; }

void reset_display(int width, int height, float blend) {
  DisplayState& d = display;
  d.mode_width = width;
  d.mode_height = height;
  d.blend_factor = blend;
  d.frame_counter = d.upload_pending = d.fade_steps = 0;
  d.upload_source = nullptr;
  d.fade_delta = nullptr;
  std::memset(d.fade_accum, 0, sizeof d.fade_accum);
  std::memset(d.fade_palette, 0, sizeof d.fade_palette);
  std::memset(d.colour_image, 0, sizeof d.colour_image);
  d.image_used_width = d.image_used_height = 0;
}

// Rows of width pixels from src through the palette into the image from row 0. A copy of the
// palette on the stack lets the compiler keep it apart from the image it writes; pixels go out
// in pairs, one 64-bit store each (little-endian: the first pixel is the low half).
void convert_picture(const uint8_t* __restrict src, const uint32_t* palette, int width, int rows) {
  uint32_t pal[256];
  std::memcpy(pal, palette, sizeof pal);
  uint32_t* __restrict image = display.colour_image;
  if (display.image_used_width < width) display.image_used_width = width;
  if (display.image_used_height < rows) display.image_used_height = rows;
  for (int y = 0; y < rows; y++) {
    const uint8_t* s = src + y * width;
    uint32_t* out = image + y * kImageWidth;
    for (int x = 0; x < width; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, s + x, 8);
      for (int k = 0; k < 8; k += 2) {
        uint64_t pair = pal[(eight >> (8 * k)) & 255] | uint64_t{pal[(eight >> (8 * k + 8)) & 255]}
                                                            << 32;
        std::memcpy(out + x + k, &pair, 8);
      }
    }
  }
}

void conversion_area(int* width, int* height) {
  const DisplayState& d = display;
  bool known = (d.mode_width == 320 && (d.mode_height == 200 || d.mode_height == 400)) ||
               (d.mode_width == 640 && d.mode_height == 350);  // row 0: all 350 lines shown
  *width = known ? d.mode_width : 0;
  *height = known ? d.mode_height : 0;
}

void convert_frame() {
  DisplayState& d = display;
  int width, height;
  conversion_area(&width, &height);
  if (width) convert_picture(d.display_memory + d.display_start, d.palette, width, height);
}

void present_frame() {
  handle_event(static_cast<uint8_t>(platform::poll_event()));
  if (platform::present_reads_image()) convert_frame();
  if (present_hook) present_hook();
  DisplayState& d = display;
  platform::present(d.colour_image, d.mode_width, d.mode_height, d.blend_factor);
}

}  // namespace host
