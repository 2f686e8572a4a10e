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

// Rows of width pixels from src through the palette into the image from image row first_row.
// A copy of the palette on the stack lets the compiler keep it apart from the image it writes;
// pixels go out in pairs, one 64-bit store each (little-endian: the first pixel is the low half).
static void convert_rows(const uint8_t* __restrict src, int width, int rows, int first_row) {
  uint32_t pal[256];
  std::memcpy(pal, display.palette, sizeof pal);
  uint32_t* __restrict image = display.colour_image + first_row * kImageWidth;
  if (display.image_used_width < width) display.image_used_width = width;
  if (display.image_used_height < first_row + rows) display.image_used_height = first_row + rows;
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

void convert_frame() {
  DisplayState& d = display;
  const uint8_t* src = d.display_memory + d.display_start;
  if (d.mode_width == 320 && (d.mode_height == 200 || d.mode_height == 400))
    convert_rows(src, 320, d.mode_height, 0);
  else if (d.mode_width == 640 && d.mode_height == 350)
    convert_rows(src, 640, 350, 0);  // image row 0: all 350 lines reach the screen
}

void present_frame() {
  handle_event(static_cast<uint8_t>(platform::poll_event()));
  if (platform::present_reads_image()) convert_frame();
  if (present_hook) present_hook();
  DisplayState& d = display;
  platform::present(d.colour_image, d.mode_width, d.mode_height, d.blend_factor);
}

}  // namespace host
