// text.cpp -- the scroller's words, rendered into the 31 x 640 band in 7 levels of ink.
#include <cmath>

#include "tools/forge/landscape_scroller/landscape_scroller.h"
#include "tools/forge/paint/type.h"

namespace forge::landscape_scroller {

// Read from right to left as it comes: the first words come first. Every group is our own.
// A normal run fades out when about 420 columns have come in, the newest ones still at the far
// end: the text fills columns 2..396, so that its last name has come well into view by then,
// and the rest of the band stays empty.
constexpr const char* kText = "BRANNOCH AT VARNHALL 93 - HAIL QUELMARI, VOSSKEN";
constexpr int kCapTop = 4, kBaseline = 27;
constexpr int kFirstColumn = 2, kLastColumn = 396;
constexpr float kTracking = 3.0f;

Bytes render_text() {
  paint::Canvas c = paint::make_canvas(kTextColumns, kBandRows);
  paint::render_text_span(&c, paint::kSansBold, kText, kFirstColumn, kLastColumn, kCapTop,
                          kBaseline, kTracking);
  Bytes out(static_cast<size_t>(kBandRows * kTextColumns));
  for (size_t i = 0; i < out.size(); i++) out[i] = static_cast<uint8_t>(std::lround(c.v[i] * 7.0f));
  return out;
}

}  // namespace forge::landscape_scroller
