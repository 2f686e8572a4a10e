// landscape.cpp -- placeholder panorama.
#include "tools/forge/opening/opening.h"
namespace forge::opening {
// Fills the panorama with repeating diagonal bands in ten-pixel steps and builds the palette ramp
// that those bands index.
void paint_landscape(Bytes* landscape, Bytes* palette) {
  landscape->assign(kLandscapeWidth * kLandscapeHeight, 0);
  // The modulo wraps the ramp and keeps indices in 4..63, clear of the greys in entries 1 to 3.
  for (int y = 0; y < kLandscapeHeight; y++) for (int x = 0; x < kLandscapeWidth; x++) (*landscape)[y*640+x] = static_cast<uint8_t>(4 + (x/10 + y/10) % 60);
  palette->assign(768, 0);
  for (int i = 4; i < 64; i++) { (*palette)[i*3] = static_cast<uint8_t>(i/2); (*palette)[i*3+1] = static_cast<uint8_t>(i/3); (*palette)[i*3+2] = static_cast<uint8_t>(i-4); }
  uint8_t g[3] = {10, 30, 63};
  for (int k = 1; k <= 3; k++) for (int c = 0; c < 3; c++) (*palette)[k*3+c] = g[k-1];
}
}
