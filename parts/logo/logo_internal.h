// logo_internal.h -- the logo's fade from white, for the part and its tests.
#pragma once
#include <cstdint>

namespace parts::logo {

// One component at fade step k (0 white .. 128 the picture's own): (k (p - 63) + 8064) / 128.
inline uint8_t fade_component(int k, uint8_t p) {
  return static_cast<uint8_t>((k * (p - 63) + 8064) / 128);
}

}  // namespace parts::logo
