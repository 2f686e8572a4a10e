// logo_internal.h -- the logo's timing and palette split, for the part and its tests.
#pragma once

namespace parts::logo {

constexpr int kPreRoll = 32;     // unpresented ticks before the white
constexpr int kFadeSteps = 128;  // the fade from white: kFadeSteps + 1 frames
// Entries 254 and 255 stay white: no logo pixel uses them, and the next part's curtains are
// drawn in colour 255 over the logo, so they close white.
constexpr int kFadedEntries = 254;

}  // namespace parts::logo
