// picture_show_internal.h -- the picture show's two fades, for the part and its tests.
#pragma once
#include <cstdint>

namespace parts::picture_show {

constexpr int32_t kFadeInSteps = 128;  // b = 0 (white) .. 128 (the picture's colours)
constexpr int32_t kFadeOutTop = 63;    // n = 63 .. 0 (black)
constexpr int32_t kHoldLimit = 5000;
constexpr int16_t kHoldMark = -16;  // the hold ends when the sync value is above this

// A component at fade-out step n: n p / 64.
inline uint8_t fade_out_component(int32_t n, uint8_t p) { return static_cast<uint8_t>(n * p / 64); }

}  // namespace parts::picture_show
