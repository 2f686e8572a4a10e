// icon.h -- the program's icon: the logo's chrome "Z" and raised "++" on a rounded tile of its
// night sky and planet rim, painted at any size in 8-bit RGBA with a transparent surround.
#pragma once
#include "tools/forge/forge.h"

namespace forge::icon {

// The sizes the forge writes: icon_64.rgba for the window, icons/zentrovia_<size>.png for the
// desktop's hicolor theme.
constexpr int kSizes[] = {64, 128, 256};
constexpr int kWindowSize = 64;

// size x size pixels, 4 bytes each (R, G, B, A, not premultiplied), rows top to bottom.
Bytes paint(int size);
// The same pixels as a PNG file.
Bytes encode_png(const Bytes& rgba, int size);

}  // namespace forge::icon
