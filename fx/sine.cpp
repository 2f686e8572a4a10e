// sine.cpp -- sine_1024: one full turn in 1,024 steps, amplitude 256, truncated towards zero.
// Layout: entry i = trunc(256 sin(2 pi i / 1024)); entries 0..256 rise from 0 to 256, 256..512
// fall back to 0, 512..1023 mirror them negatively. Filled once, before program entry.
#include <cmath>

#include "fx/fx.h"

namespace fx {

static int16_t sine_storage[1024];

static bool fill_sine() {
  for (int i = 0; i < 1024; i++)
    sine_storage[i] = static_cast<int16_t>(std::trunc(256.0 * std::sin(2.0 * M_PI * i / 1024.0)));
  return true;
}

static const bool sine_filled = fill_sine();
const int16_t (&sine_1024)[1024] = sine_storage;

}  // namespace fx
