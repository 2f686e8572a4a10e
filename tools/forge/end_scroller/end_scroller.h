// end_scroller.h -- the end scroller's data: its four-level font and the rule the text is checked
// against (every line fits the 640-pixel scanline in that font).
#pragma once
#include <cstdint>

#include "tools/forge/forge.h"

namespace forge::end_scroller {

constexpr int kFontRows = 25, kFontColumns = 1550;
constexpr int kSpaceOffset = 1530, kSpaceWidth = 16;

// The 25 x 1,550 font (+2 zero bytes): the 80 glyphs of the scroller's charset, left to right,
// each a run of non-empty columns with empty columns between them; rows 21..24 empty.
Bytes paint_font();

// Width in pixels the scroller gives a line in font (every character its glyph width + 2, the
// characters without a glyph 2), counted as the scroller counts it.
int32_t line_width(const Bytes& font, const uint8_t* line, int32_t length);

}  // namespace forge::end_scroller
