// hidden.h -- the forge's painter for the Hidden Part (row 20): two pages of text in a small
// pixel font of our own, as the part's bit-plane rows.
#pragma once

#include "tools/forge/forge.h"

namespace forge::hidden {

// 200 rows of 80 bytes: bytes 0..39 plane 0, bytes 40..79 planes 1 and 2 (leftmost pixel in
// the top bit); page 1 on rows 1..95, page 2 on rows 101..195.
Bytes paint_hidden_text_pages();

}  // namespace forge::hidden
