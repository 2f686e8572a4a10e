// present_probe.cpp -- the window tests' helper: shows a fixed test pattern through the real
// SDL2 presenter, and compares X window dumps (xwd) with the software presenter or a PNG.
//   zv-present-probe show MODE_W MODE_H BLEND WIDTH HEIGHT   window until Escape (60 s at most)
//   zv-present-probe wait clock|sleep                       one picture, then waits without
//                                                            presenting until Escape (exit 0)
//                                                            or 60 s (exit 1)
//   zv-present-probe compare MODE_W MODE_H BLEND FILE.xwd     the dump against the reference
//   zv-present-probe compare-png FILE.xwd FILE.png           the dump against a picture
//   zv-present-probe nonblack FILE.xwd                       some pixel is clearly not black
//   zv-present-probe bars FILE.xwd                           black outside the centred
//                                                            320s x 200s rectangle, not inside
//   zv-present-probe pointer                                 "shown" or "hidden": whether the
//                                                            X pointer's image (XFixes) has a
//                                                            visible pixel
// compare and compare-png print the largest channel difference and exit 1 when it exceeds 2.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl2/sdl2_internal.h"
#include "present/presenter.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants and types
// ---------------------------------------------------------------------------------------------

using present::kImageHeight;
using present::kImageWidth;
constexpr int kTolerance = 2;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// ---------------------------------------------------------------------------------------------
// The test pattern
// ---------------------------------------------------------------------------------------------

// Fills the whole 640x400 image (also outside any shown region, so that the clamping at the
// texture's border shows): smooth ramps, one-pixel stripes, a checkerboard and hard edges.
void make_pattern(uint32_t* img) {
  for (int y = 0; y < kImageHeight; y++)
    for (int x = 0; x < kImageWidth; x++) {
      uint32_t r = static_cast<uint32_t>(x * 255 / 639);
      uint32_t g = static_cast<uint32_t>(y * 255 / 399);
      uint32_t b = ((x / 8 + y / 8) & 1) ? 252 : 0;
      if (x % 40 < 3) g = (x & 1) ? 255 : 0;            // thin vertical stripes
      if (y % 50 == 0) r = g = b = 255;                 // white lines
      if (x >= 100 && x < 140 && y >= 60 && y < 120) {  // a one-pixel checkerboard
        uint32_t v = ((x ^ y) & 1) ? 240 : 16;
        r = g = b = v;
      }
      if (x >= 318 || y >= 198) b = 255 - b;  // a seam at the 320x200 region's edge
      img[y * kImageWidth + x] = r << 16 | g << 8 | b;
    }
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Channel of a pixel value through its X colour mask, as 8 bits.
uint32_t through_mask(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) shift++;
  uint32_t bits = mask >> shift;
  return ((v & mask) >> shift) * 255 / bits;
}

// Reads an xwd dump of a true-colour window (ZPixmap, 24 or 32 bits per pixel).
bool read_xwd(const char* path, Picture* pic) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  if (data.size() < 100) return false;
  const uint8_t* h = data.data();
  uint32_t header_size = be32(h), format = be32(h + 8), width = be32(h + 16), height = be32(h + 20);
  uint32_t byte_order = be32(h + 28), bpp = be32(h + 44), line = be32(h + 48);
  uint32_t masks[3] = {be32(h + 56), be32(h + 60), be32(h + 64)};
  uint32_t ncolours = be32(h + 76);
  size_t offset = header_size + static_cast<size_t>(ncolours) * 12;
  if (format != 2 || (bpp != 24 && bpp != 32) ||
      offset + static_cast<size_t>(line) * height > data.size())
    return false;
  pic->width = static_cast<int>(width);
  pic->height = static_cast<int>(height);
  pic->pixels.assign(static_cast<size_t>(width) * height, 0);
  int bytes = static_cast<int>(bpp / 8);
  for (uint32_t y = 0; y < height; y++)
    for (uint32_t x = 0; x < width; x++) {
      const uint8_t* p = h + offset + static_cast<size_t>(y) * line + x * bytes;
      uint32_t v = 0;
      for (int i = 0; i < bytes; i++)
        v |= static_cast<uint32_t>(p[i]) << (byte_order == 0 ? 8 * i : 8 * (bytes - 1 - i));
      pic->pixels[y * width + x] = through_mask(v, masks[0]) << 16 |
                                   through_mask(v, masks[1]) << 8 | through_mask(v, masks[2]);
    }
  return true;
}

// Reads a PNG as 8-bit RGB.
bool read_png(const char* path, Picture* pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_BGRA;
  pic->width = static_cast<int>(image.width);
  pic->height = static_cast<int>(image.height);
  pic->pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, pic->pixels.data(), 0, nullptr)) return false;
  for (uint32_t& p : pic->pixels) p &= 0xFFFFFF;
  return true;
}

// Prints the largest channel difference (and where); true when it is within the tolerance.
bool compare(const Picture& got, const Picture& want) {
  if (got.width != want.width || got.height != want.height) {
    std::printf("size %dx%d, expected %dx%d\n", got.width, got.height, want.width, want.height);
    return false;
  }
  int worst = 0, wx = 0, wy = 0;
  long over = 0;
  for (int y = 0; y < got.height; y++)
    for (int x = 0; x < got.width; x++) {
      uint32_t a = got.pixels[y * got.width + x], b = want.pixels[y * got.width + x];
      int d = 0;
      for (int s = 0; s < 24; s += 8)
        d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
      if (d > kTolerance && over++ < 8 && std::getenv("ZV_PROBE_VERBOSE"))
        std::printf("  (%d, %d): %06x, expected %06x\n", x, y, a, b);
      if (d > worst) worst = d, wx = x, wy = y;
    }
  uint32_t a = got.pixels[wy * got.width + wx], b = want.pixels[wy * got.width + wx];
  std::printf("max channel difference %d at (%d, %d): %06x, expected %06x; %ld pixels over %d\n",
              worst, wx, wy, a, b, over, kTolerance);
  return worst <= kTolerance;
}

// True when every pixel outside the centred 320s x 200s rectangle is black and some pixel
// inside it is not (any picture at all shows there).
bool black_bars(const Picture& pic) {
  int s = present::scale_factor(pic.width, pic.height);
  double left = pic.width / 2.0 - 160.0 * s, top = pic.height / 2.0 - 100.0 * s;
  long lit_inside = 0, lit_outside = 0;
  for (int y = 0; y < pic.height; y++)
    for (int x = 0; x < pic.width; x++) {
      bool inside =
          x + 0.5 >= left && x + 0.5 < left + 320 * s && y + 0.5 >= top && y + 0.5 < top + 200 * s;
      if (pic.pixels[y * pic.width + x] != 0) (inside ? lit_inside : lit_outside)++;
    }
  std::printf("%dx%d, s = %d: %ld lit pixels inside the rectangle, %ld outside\n", pic.width,
              pic.height, s, lit_inside, lit_outside);
  return lit_inside > 0 && lit_outside == 0;
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

// Shows the pattern in a window of width x height until Escape, close or 60 seconds. The first
// frames show it with bands of rows spoilt, so that a presenter that redraws only the rows that
// changed has to get those right.
int show(int mode_w, int mode_h, float blend, int width, int height) {
  static uint32_t img[kImageWidth * kImageHeight], spoilt[kImageWidth * kImageHeight];
  make_pattern(img);
  for (int i = 0; i < kImageWidth * kImageHeight; i++)
    spoilt[i] = (i / kImageWidth) % 37 < 5 ? img[i] ^ 0x00A5A5A5 : img[i];
  if (!platform::init() || !platform::window_create(false)) return 3;
  SDL_SetWindowSize(platform::sdl2::window(), width, height);
  SDL_SetWindowPosition(platform::sdl2::window(), 0, 0);  // wholly on the screen for xwd
  if (platform::presenter_create() < 0) return 3;
  uint64_t start = platform::clock_ns();
  bool quit = false;
  for (int frame = 0; !quit && platform::clock_ns() - start < 60'000'000'000ull; frame++) {
    platform::Event e = platform::poll_event();
    quit = e == platform::Event::escape || e == platform::Event::close;
    platform::present(frame < 5 ? spoilt : img, mode_w, mode_h, blend);
    if (frame == 10) {
      int w, h;
      platform::drawable_size(&w, &h);
      std::printf("ready presenter %s drawable %dx%d\n", platform::sdl2::presenter_name(), w, h);
      std::fflush(stdout);
    }
    platform::sleep_ns(10'000'000);
  }
  platform::presenter_destroy();
  platform::shutdown();
  return 0;
}

bool wait_quit = false;

// The wait handler: close and Escape end the wait.
void on_wait_event(platform::Event e) {
  if (e == platform::Event::escape || e == platform::Event::close) wait_quit = true;
}

// Shows one picture, then spins on the clock (or sleeps) without presenting until the window's
// servicing during the wait hands over Escape or close.
int wait(bool spin) {
  static uint32_t img[kImageWidth * kImageHeight];
  make_pattern(img);
  if (!platform::init() || !platform::window_create(false) || platform::presenter_create() < 0)
    return 3;
  platform::set_wait_event_handler(on_wait_event);
  for (int i = 0; i < 10; i++) platform::present(img, 320, 200, 0.8f);
  std::printf("ready\n");
  std::fflush(stdout);
  uint64_t start = platform::clock_ns();
  while (!wait_quit && platform::clock_ns() - start < 60'000'000'000ull)
    if (!spin) platform::sleep_ns(1'000'000'000);
  platform::presenter_destroy();
  platform::shutdown();
  return wait_quit ? 0 : 1;
}

// Compares a dump of the pattern's window with the software presenter at the dump's size.
int compare_reference(int mode_w, int mode_h, float blend, const char* xwd) {
  Picture got, want;
  if (!read_xwd(xwd, &got)) {
    std::printf("cannot read %s\n", xwd);
    return 2;
  }
  static uint32_t img[kImageWidth * kImageHeight];
  make_pattern(img);
  want.width = got.width;
  want.height = got.height;
  want.pixels.assign(got.pixels.size(), 0);
  present::software_present(img, mode_w, mode_h, blend, want.pixels.data(), want.width,
                            want.height);
  return compare(got, want) ? 0 : 1;
}

}  // namespace

// Prints whether the pointer's current image on $DISPLAY shows anything: a hidden pointer is
// an image with every pixel transparent.
static int pointer() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XFixesCursorImage* c = XFixesGetCursorImage(d);
  if (!c) return 2;
  bool visible = false;
  for (int i = 0; i < c->width * c->height; i++) visible |= (c->pixels[i] >> 24) != 0;
  std::printf("%s\n", visible ? "shown" : "hidden");
  XFree(c);
  XCloseDisplay(d);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 7 && !std::strcmp(argv[1], "show"))
    return show(std::atoi(argv[2]), std::atoi(argv[3]), std::strtof(argv[4], nullptr),
                std::atoi(argv[5]), std::atoi(argv[6]));
  if (argc == 3 && !std::strcmp(argv[1], "wait")) return wait(!std::strcmp(argv[2], "clock"));
  if (argc == 6 && !std::strcmp(argv[1], "compare"))
    return compare_reference(std::atoi(argv[2]), std::atoi(argv[3]), std::strtof(argv[4], nullptr),
                             argv[5]);
  if (argc == 4 && !std::strcmp(argv[1], "compare-png")) {
    Picture got, want;
    if (!read_xwd(argv[2], &got) || !read_png(argv[3], &want)) return 2;
    return compare(got, want) ? 0 : 1;
  }
  if (argc == 3 && !std::strcmp(argv[1], "nonblack")) {
    Picture pic;
    if (!read_xwd(argv[2], &pic)) return 2;
    for (uint32_t p : pic.pixels)
      if (((p >> 16) & 255) > 32 || ((p >> 8) & 255) > 32 || (p & 255) > 32) return 0;
    std::printf("all black\n");
    return 1;
  }
  if (argc == 3 && !std::strcmp(argv[1], "bars")) {
    Picture pic;
    if (!read_xwd(argv[2], &pic)) return 2;
    return black_bars(pic) ? 0 : 1;
  }
  if (argc == 2 && !std::strcmp(argv[1], "pointer")) return pointer();
  std::fprintf(stderr,
               "usage: zv-present-probe show|wait|compare|compare-png|nonblack|bars|pointer ...\n");
  return 2;
}
