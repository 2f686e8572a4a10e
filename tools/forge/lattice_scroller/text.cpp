// text.cpp -- the scroll text: Brannoch's name in chrome over a line in gold, each letter rimmed
// with a dark outline so that it stands off the drum. The music lets the scroll feed about 220
// columns before its fade cue and 245 before the picture is black, so the text fills columns
// 6..212: it enters at once, and its end stands whole on the drum while the picture fades.
#include <cmath>

#include "tools/forge/lattice_scroller/lattice_scroller.h"
#include "tools/forge/paint/type.h"

namespace forge::lattice_scroller {

namespace {

constexpr int kSuper = 6;  // canvas pixels per text cell, each way

struct Line {
  const char* text;
  int x0, x1;         // columns of the line's span
  int top, baseline;  // capitals fill rows top .. baseline - 1
  bool chrome;        // chrome (the big lines) or gold (the small ones)
  float tracking;     // columns between letters
};

const Line kLines[] = {
    {"BRANNOCH", 6, 212, 1, 19, true, 4.0f},
    {"AT VARNHALL 93", 8, 210, 23, 32, false, 3.0f},
};

}  // namespace

Bytes set_text() {
  Bytes text(kTextRows * kTextColumns, 0);
  std::vector<uint8_t> ink(text.size(), 0);  // the ink colour of each face cell, else 0
  for (const Line& line : kLines) {
    paint::Canvas c = paint::make_canvas(kTextColumns * kSuper, kTextRows * kSuper);
    paint::render_text_span(&c, paint::kSansBold, line.text, line.x0 * kSuper, line.x1 * kSuper,
                            line.top * kSuper, line.baseline * kSuper, line.tracking * kSuper);
    for (int r = 0; r < kTextRows; r++)
      for (int t = 0; t < kTextColumns; t++) {
        float sum = 0;
        for (int j = 0; j < kSuper; j++)
          for (int i = 0; i < kSuper; i++) sum += c.get(t * kSuper + i, r * kSuper + j);
        if (sum / (kSuper * kSuper) < 0.5f) continue;
        int shade = line.chrome ? kChromeFirst + r : kGoldFirst + (r - line.top + 1);
        ink[static_cast<size_t>(r * kTextColumns + t)] = static_cast<uint8_t>(shade);
      }
  }
  // Faces, then a one-cell outline around them.
  for (int r = 0; r < kTextRows; r++)
    for (int t = 0; t < kTextColumns; t++) {
      size_t at = static_cast<size_t>(r * kTextColumns + t);
      if (ink[at]) {
        text[at] = ink[at];
        continue;
      }
      bool near = false;
      for (int dr = -1; dr <= 1; dr++)
        for (int dt = -1; dt <= 1; dt++) {
          int rr = r + dr, tt = t + dt;
          if (rr >= 0 && rr < kTextRows && tt >= 0 && tt < kTextColumns &&
              ink[static_cast<size_t>(rr * kTextColumns + tt)])
            near = true;
        }
      if (near) text[at] = kOutline;
    }
  return text;
}

}  // namespace forge::lattice_scroller
