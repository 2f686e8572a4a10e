// capture_io.cpp -- PNG through libpng, WAV by hand.
#include "tools/capture/capture_io.h"

#ifndef ZV_NO_PNG
#include <png.h>
#endif

#include <vector>

namespace capture {

#ifdef ZV_NO_PNG
// The browser build (the capture tool under node) has no libpng: a PNG cannot be written.
bool write_png(const char*, const uint32_t*, int, int) { return false; }
#else
bool write_png(const char* path, const uint32_t* pixels, int width, int height) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; y++) {
    const uint32_t* p = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; x++) {
      row[x * 3 + 0] = static_cast<uint8_t>(p[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
#endif

static void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

static void wav_header(uint8_t h[44], uint32_t frames) {
  const uint8_t tmpl[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                            16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0,
                            4, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
  for (int i = 0; i < 44; i++) h[i] = tmpl[i];
  put32(h + 4, 36 + frames * 4);
  put32(h + 40, frames * 4);
}

bool wav_open(WavWriter* w, const char* path) {
  w->frames = 0;
  w->failed = false;
  w->file = std::fopen(path, "wb");
  if (!w->file) return false;
  uint8_t h[44];
  wav_header(h, 0);
  w->failed = std::fwrite(h, 1, 44, w->file) != 44;
  return !w->failed;
}

bool wav_write(WavWriter* w, const int16_t* frames, uint32_t count) {
  if (!w->file || w->failed) return !w->failed;
  w->failed = std::fwrite(frames, 4, count, w->file) != count;  // little-endian host
  w->frames += count;
  return !w->failed;
}

bool wav_close(WavWriter* w) {
  if (!w->file) return !w->failed;
  uint8_t h[44];
  wav_header(h, w->frames);
  bool ok = !w->failed && std::fflush(w->file) == 0 && std::fseek(w->file, 0, SEEK_SET) == 0 &&
            std::fwrite(h, 1, 44, w->file) == 44;
  ok &= std::fclose(w->file) == 0;
  w->file = nullptr;
  w->failed = !ok;
  return ok;
}

}  // namespace capture
