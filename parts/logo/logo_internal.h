// logo_internal.h -- the logo's timing and palette split, for the part and its tests.
#pragma once

namespace parts::logo {

constexpr int kPreRoll = 32;        // unpresented ticks before the white
constexpr int kFadeSteps = 128;     // the fade from white: kFadeSteps + 1 frames
constexpr int kFadedEntries = 254;  // entries 254 (white) and 255 (black) stay as set

}  // namespace parts::logo
