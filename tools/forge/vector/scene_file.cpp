// scene_file.cpp -- scene header, stream index and palette helpers.
#include "tools/forge/vector/scene_file.h"

#include <cmath>

namespace forge::vector {

// Interpolates count entries from a to b.
void ramp(Palette& p, int first, int count, Rgb a, Rgb b, double gamma) {
  for (int i = 0; i < count; i++) {
    double t = count == 1 ? 0 : std::pow(static_cast<double>(i) / (count - 1), gamma);
    p[first + i] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
  }
}

// Rounded 6-bit components, red, green, blue.
Bytes palette_bytes(const Palette& p, int first, int count) {
  Bytes out;
  for (int i = first; i < first + count; i++)
    for (double c : {p[i].r, p[i].g, p[i].b}) {
      long v = std::lround(c);
      out.push_back(static_cast<uint8_t>(v < 0 ? 0 : v > 63 ? 63 : v));
    }
  return out;
}

// Signature, list offset, zeros, palette, then the object list.
Bytes scene_header(const Palette& palette, const std::vector<int>& numbers) {
  Bytes out(16, 0);
  const uint8_t start[8] = {'Q', 'Z', 252, 26, 0x10, 0x03, 0, 0};  // list at 784
  for (int i = 0; i < 8; i++) out[i] = start[i];
  Bytes pal = palette_bytes(palette, 0, 256);
  out.insert(out.end(), pal.begin(), pal.end());
  int count = static_cast<int>(numbers.size()) + 1;
  out.push_back(static_cast<uint8_t>(count));
  out.push_back(static_cast<uint8_t>(count >> 8));
  for (int n : numbers) {
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
  }
  return out;
}

Bytes stream_index() { return Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}; }

}  // namespace forge::vector
