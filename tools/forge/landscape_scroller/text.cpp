// text.cpp -- the scroller's words, rendered into the 31 x 640 band in 7 levels of ink.
#include <cmath>
#include <string>

#include "tools/forge/greetings.h"
#include "tools/forge/landscape_scroller/landscape_scroller.h"
#include "tools/forge/paint/type.h"

namespace forge::landscape_scroller {

// Read from right to left as it comes: the first words come first. A normal run fades out
// when about 420 columns have come in: the text ends at column kLastColumn, so that by then
// its last word has travelled a third of the way down the road, and the rest of the band
// stays empty.
static std::string greeting() {
  return "BRANNOCH AT VARNHALL 93 - HAIL " + greetings::group_caps(greetings::kLandscapeHail);
}
constexpr int kCapTop = 4, kBaseline = 27;
constexpr int kFirstColumn = 2, kLastColumn = 330;
constexpr float kTracking = 2.0f;

Bytes render_text() {
  paint::Canvas c = paint::make_canvas(kTextColumns, kBandRows);
  paint::render_text_span(&c, paint::kSansBold, greeting().c_str(), kFirstColumn, kLastColumn,
                          kCapTop, kBaseline, kTracking);
  Bytes out(static_cast<size_t>(kBandRows * kTextColumns));
  for (size_t i = 0; i < out.size(); i++) out[i] = static_cast<uint8_t>(std::lround(c.v[i] * 7.0f));
  return out;
}

}  // namespace forge::landscape_scroller
