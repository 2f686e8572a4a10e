// picture.cpp -- the 320-wide run-length picture coder.
#include "tools/forge/paint/picture.h"

namespace forge::paint {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kPictureRun = 127;
constexpr uint16_t kPictureSignature = 0x4C5A;  // "ZL"
// In 16-byte units: 49 * 16 = 784 bytes, which is 16 of fields plus 768 of palette.
constexpr int kHeaderUnits = 49;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Header, palette, then each row as a byte count and its codes.
Bytes code_picture(const uint8_t* pixels, int width, int rows, const uint8_t* palette,
                   int colours) {
  Bytes out(kHeaderUnits * 16, 0);
  // Low byte first, so the signature lands in the output as Z, then L.
  auto put16 = [&](size_t at, int v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, kPictureSignature);
  put16(2, width);
  put16(4, rows);
  put16(6, colours);
  put16(8, kHeaderUnits);
  // The room reserved holds 256 entries at most; a smaller palette leaves zeros behind it, so the
  // rows still start at byte 784.
  for (int i = 0; i < colours * 3; i++) out[16 + static_cast<size_t>(i)] = palette[i];
  for (int r = 0; r < rows; r++) {
    const uint8_t* p = pixels + r * width;
    Bytes code;
    int x = 0;
    while (x < width) {
      int n = 1;
      while (x + n < width && n < kPictureRun && p[x + n] == p[x]) n++;
      // A set top bit marks a run, so a lone pixel of 0x80 or more also needs the two-byte form.
      // Pixels 5 5 5 9 become 0x83 5 9, and a single 0x90 becomes 0x81 0x90.
      if (n >= 2 || p[x] >= 0x80) {
        code.push_back(static_cast<uint8_t>(0x80 | n));
        code.push_back(p[x]);
      } else {
        code.push_back(p[x]);
      }
      x += n;
    }
    // Runs stop at the row's end, so each row decodes alone. The count has 16 bits; at two bytes
    // per pixel at worst, 320 pixels need no more than 640.
    out.push_back(static_cast<uint8_t>(code.size()));
    out.push_back(static_cast<uint8_t>(code.size() >> 8));
    out.insert(out.end(), code.begin(), code.end());
  }
  return out;
}

Bytes quantise_picture(const std::vector<Rgb>& image, int width, int rows, int colours,
                       int iterations, float dither) {
  // Needs a non-empty image and 2 to 256 colours: the starting centres are spread by dividing by
  // colours - 1, and pixel indices are bytes.
  std::vector<Rgb> pal = choose_palette(image, colours, iterations);
  std::vector<uint8_t> pixels(static_cast<size_t>(width * rows));
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < width; x++)
      pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(
          nearest_dithered(pal, image[static_cast<size_t>(y * width + x)], x, y, dither));
  uint8_t palette[768] = {};
  six_bit_palette(pal, palette);
  return code_picture(pixels.data(), width, rows, palette, 256);
}

}  // namespace forge::paint
