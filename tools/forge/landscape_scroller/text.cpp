// text.cpp -- the scroller's words, rendered into the 31 x 640 band in 7 levels of ink.
#include <cmath>

#include "tools/forge/landscape_scroller/landscape_scroller.h"
#include "tools/forge/paint/type.h"

namespace forge::landscape_scroller {

// Read from right to left as it comes: the first words come first. Every group is our own.
constexpr const char* kText =
    "BRANNOCH AT VARNHALL 93 - HAIL QUELMARI, VOSSKEN, ORDU";
constexpr int kCapTop = 4, kBaseline = 27;
constexpr int kFirstColumn = 2, kLastColumn = 636;
constexpr float kTracking = 3.0f;

Bytes render_text() {
  paint::Canvas c = paint::make_canvas(kTextColumns, kBandRows);
  paint::render_text_span(&c, paint::kSansBold, kText, kFirstColumn, kLastColumn, kCapTop,
                            kBaseline, kTracking);
  Bytes out(static_cast<size_t>(kBandRows * kTextColumns));
  for (size_t i = 0; i < out.size(); i++)
    out[i] = static_cast<uint8_t>(std::lround(c.v[i] * 7.0f));
  return out;
}

}  // namespace forge::landscape_scroller
