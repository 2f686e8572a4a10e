// planes.cpp -- the two quarter pictures of the mirrored planes. Their bottom-right corner is
// the centre of the 640 x 400 picture the part mirrors them into, so every shape here is drawn
// around that corner: rings for the lens, and a star of bands for the running light, whose
// value 1..7 grows outwards so that the light, stepping through the values, runs out from the
// centre.
#include <cmath>

#include "tools/forge/mirror_planes/mirror_planes.h"

namespace forge::mirror_planes {

constexpr float kPi = 3.14159265f;
constexpr float kAspect = 1.2f;  // a 320 x 200 pixel is 1.2 times as tall as wide

// Distance of pixel (x, y) of the quarter from the picture's centre, in pixel widths.
static float centre_distance(int x, int y, float* angle) {
  float dx = static_cast<float>(kQuarterWidth - x) - 0.5f;
  float dy = (static_cast<float>(kQuarterRows - y) - 0.5f) * kAspect;
  *angle = std::atan2(dy, dx);
  return std::sqrt(dx * dx + dy * dy);
}

Bytes paint_rings() {
  Bytes out(kQuarterWidth / 8 * kQuarterRows, 0);
  for (int y = 0; y < kQuarterRows; y++)
    for (int x = 0; x < kQuarterWidth; x++) {
      float angle;
      float r = centre_distance(x, y, &angle);
      // Rings that tighten outwards: 7 pixels wide at the centre, 3 at the edge.
      float phase = r / 7.0f + r * r / 52000.0f * 4.0f;
      if (static_cast<int>(std::floor(phase)) & 1)
        out[static_cast<size_t>(y * 40 + x / 8)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  return out;
}

Bytes paint_bands() {
  Bytes out(120 * kQuarterRows, 0);
  for (int y = 0; y < kQuarterRows; y++)
    for (int x = 0; x < kQuarterWidth; x++) {
      float angle;
      float r = centre_distance(x, y, &angle);
      float dx = static_cast<float>(kQuarterWidth - x), dy = (kQuarterRows - y) * kAspect;
      // A diamond norm bent into an eight-pointed star, and a slow spiral twist.
      float diamond = (dx + dy) * 0.7071f;
      float star = diamond * 0.6f + r * 0.4f + 9.0f * std::cos(angle * 8.0f) + angle * 10.0f / kPi;
      int band = static_cast<int>(std::floor(star / 9.0f));
      int value = 1 + ((band % 7) + 7) % 7;
      for (int k = 0; k < 3; k++)
        if (value >> k & 1)
          out[static_cast<size_t>(y * 120 + k * 40 + x / 8)] |=
              static_cast<uint8_t>(0x80 >> (x & 7));
    }
  return out;
}

}  // namespace forge::mirror_planes
