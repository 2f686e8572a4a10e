// credit_screens.h -- the forge's painters for the credit screens (row 17): the bold level font
// and the 21 small pictures, each a look back at one part of the demo.
#pragma once

#include "tools/forge/forge.h"

namespace forge::credit_screens {

// The 1,500 x 32 font, levels 0..9: the credits charset's glyphs with empty columns between.
Bytes paint_credits_font();
// Width the part gives a line in that font (every character its glyph width + 2).
int line_width(const Bytes& font, const char* line);
// 21 pictures of 16,784 bytes: a 784-byte picture header with its palette (entries 0..239),
// then 160 x 100 raw pixels.
Bytes paint_credit_pictures();

}  // namespace forge::credit_screens
