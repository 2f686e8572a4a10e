// logo.cpp -- placeholder logo.
#include <vector>
#include "tools/forge/opening/opening.h"
namespace forge::opening {
// Draws 80 flat bands, five rows each, and codes them with a palette whose red rises from 0 to 63.
Bytes paint_logo() {
  std::vector<uint8_t> px(kLogoWidth * kLogoHeight);
  for (int i = 0; i < kLogoWidth * kLogoHeight; i++) px[i] = static_cast<uint8_t>((i / 320) / 5);
  uint8_t pal[768] = {};
  for (int i = 0; i < 80; i++) { pal[i*3] = static_cast<uint8_t>(i*63/79); pal[i*3+1] = 20; pal[i*3+2] = 40; }
  return code_picture(px.data(), kLogoWidth, kLogoHeight, pal, 256);
}
}
