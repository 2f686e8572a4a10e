// opening_preview.cpp -- zentrovia-preview-opening DIR: draws the opening's pages, landscape,
// animation and logo into PNGs in DIR, for looking at them while working on the art.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/blobs.h"
#include "fx/fx.h"
#include "host/display.h"
#include "parts/intro/intro_internal.h"
#include "present/presenter.h"
#include "tools/capture/capture_io.h"

namespace {

// Shared by snapshot and preview_landscape, which build their paths from it; main replaces the
// default before either runs.
std::string preview_dir = "preview";

using namespace parts::intro;

// Writes what the display shows now as dir/name.png at 640 x 400.
void snapshot(const std::string& name) {
  std::string dir = preview_dir;
  mkdir(dir.c_str(), 0755);
  // Conversion has to come first, since software_present reads colour_image and not
  // display_memory.
  host::convert_frame();
  std::vector<uint32_t> out(640 * 400);
  // The source size follows the current mode (320 x 400 or 320 x 200 here), while the PNG stays
  // 640 x 400.
  present::software_present(host::display.colour_image, host::display.mode_width,
                            host::display.mode_height, 1.0f, out.data(), 640, 400);
  capture::write_png((dir + "/" + name + ".png").c_str(), out.data(), 640, 400);
}

void preview_intro_pages() {
  host::reset_display(320, 400, 1.0f);
  set_up();
  host::DisplayState& d = host::display;
  state.scroll_pos = 1;
  for (int p = 0; p < 3; p++) {
    for (int i = 0; i < kTitlePages[p].count; i++)
      draw_text(d.display_memory, 320, kTitlePages[p].lines[i].y, kTitlePages[p].lines[i].text,
                true);
    fx::set_palette_block(state.title_palette, 0, 256);
    snapshot("title_" + std::to_string(p + 1));
    // Keeps the low six bits of each pixel, so 0xC5 becomes 0x05, and the next title page starts
    // without the upper two bits of this one.
    for (int i = 0; i < host::kDisplayBytes; i++) d.display_memory[i] &= 0x3F;
  }
  for (int page = 0; page < 6; page++) {
    // Scroll positions 20, 75, 130, 185, 240 and 295. They only rise, so the loop below carries on
    // from the page before and never has to scroll back.
    int a = 20 + page * 55;
    while (state.scroll_pos < a)
      scroll_step(state.scroll_pos, false, DATA_BLOB(intro_landscape_bin).bytes);
    std::memset(state.text_buffer, 0, sizeof state.text_buffer);
    for (int i = 0; i < kCreditPages[page].count; i++)
      draw_text(state.text_buffer, kBufferStride, kCreditPages[page].lines[i].y,
                kCreditPages[page].lines[i].text, false);
    // The XOR below changes scroll_buffer in place and the buffer is kept from page to page, so
    // the upper two bits are cleared before new text goes in.
    for (int i = 20480; i < 105600; i++) state.scroll_buffer[i] &= 0x3F;
    build_xor_list();
    // Text row 1 lands on buffer row 101 and row 183 on 283. Adding a to the column makes the text
    // follow the window that copy_window(a) takes.
    for (int row = 1; row <= 183; row++)
      for (int x = 0; x < 320; x++)
        state.scroll_buffer[(100 + row) * kBufferStride + a + x] ^=
            state.text_buffer[row * kBufferStride + x];
    copy_window(a);
    fx::set_palette_block(state.tinted_palette, 0, 256);
    snapshot("credits_" + std::to_string(page));
    fx::set_palette_block(state.plain_palette, 0, 256);
    snapshot("plain_" + std::to_string(page));
  }
}

}  // namespace

namespace {

// The landscape picture as it is, 640 x 200 doubled to 1280 x 400, plain palette.
void preview_landscape() {
  host::reset_display(320, 400, 1.0f);
  set_up();
  const uint8_t* pic = DATA_BLOB(intro_landscape_bin).bytes;
  std::vector<uint32_t> out(1280 * 400);
  const uint8_t* pal = state.plain_palette;
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 1280; x++) {
      // Each source pixel covers 2 x 2 output pixels: x = 1279, y = 399 reads column 639 of row
      // 199.
      const uint8_t* c = pal + pic[(y / 2) * 640 + x / 2] * 3;
      // Palette components are scaled by 4, so 63 becomes 252, and packed with red in bits 16 to
      // 23; the top byte stays 0.
      out[y * 1280 + x] = (c[0] * 4u) << 16 | (c[1] * 4u) << 8 | c[2] * 4u;
    }
  capture::write_png((preview_dir + "/landscape.png").c_str(), out.data(), 1280, 400);
}

}  // namespace

#include "parts/flash_anim/flash_anim_internal.h"

namespace {

// The 45 steps of the animation as the part shows them.
void preview_animation() {
  using namespace parts::flash_anim;
  host::reset_display(320, 200, 1.0f);
  std::memset(host::display.display_memory, 0, host::kDisplayBytes);
  data::Blob s = DATA_BLOB(flash_anim_stream_bin);
  int32_t pos = 0;
  static uint8_t fade[768];
  for (int step = 1; step <= kSteps; step++) {
    // pos carries the read position from one frame to the next, so frames must be decoded in
    // order. Steps after kFrames keep the last picture and change only the palette.
    if (step <= kFrames) pos = decode_frame(s.bytes, s.size, pos, host::display.display_memory);
    build_white_fade(DATA_BLOB(flash_anim_palette_bin).bytes, kBrightness[step], fade);
    fx::set_palette_block(fade, 0, 256);
    char name[32];
    std::snprintf(name, sizeof name, "anim_%02d", step);
    snapshot(name);
  }
  std::printf("stream %d bytes, read %d\n", s.size, pos);
}

}  // namespace

namespace {

// The logo with its own palette.
void preview_logo() {
  host::reset_display(320, 400, 1.0f);
  const uint8_t* pic = DATA_BLOB(logo_picture_bin).bytes;
  static uint8_t pal[768];
  // Row -1 fills the palette; rows 0 to 399 are the picture itself.
  fx::decode_picture_row(pal, -1, pic);
  for (int k = 0; k < 400; k++)
    fx::decode_picture_row(host::display.display_memory + k * 320, k, pic);
  fx::set_palette_block(pal, 0, 256);
  snapshot("logo");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zentrovia-preview-opening DIR\n");
    return 2;
  }
  preview_dir = argv[1];
  mkdir(argv[1], 0755);
  preview_intro_pages();
  preview_landscape();
  preview_animation();
  preview_logo();
  return 0;
}
