// animation.cpp -- placeholder animation.
#include <vector>
#include "tools/forge/opening/opening.h"
namespace forge::opening {
void render_animation(Bytes* palette, Bytes* stream) {
  palette->assign(768, 0);
  for (int i = 0; i < 256; i++) { (*palette)[i*3] = static_cast<uint8_t>(i/4); (*palette)[i*3+2] = 63; }
  std::vector<uint8_t> prev(kAnimPixels, 0), cur(kAnimPixels);
  for (int f = 0; f < kAnimFrames; f++) {
    // Bands eight pixels wide shift four columns left per frame: column 12 holds 1 in frame 0 and
    // 2 in frame 1.
    for (int i = 0; i < kAnimPixels; i++) cur[i] = static_cast<uint8_t>(((i % 320) + f * 4) / 8);
    code_anim_frame(prev.data(), cur.data(), stream);
    // The coder skips pixels equal to prev, so it must hold the frame just coded.
    prev = cur;
  }
}
}
