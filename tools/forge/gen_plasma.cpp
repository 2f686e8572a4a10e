// gen_plasma.cpp -- the row 10 data: cube_blend_weights, the bell that blends four consecutive
// keys of the cube's path. Read as one kernel k(s), s = 0..1023 (row s / 256, column s % 256),
// it is a raised cosine with a touch of its second harmonic, floored:
//   k(s) = floor(a - b cos(pi s / 512) - c cos(pi s / 256)),
// with a, b, c fixed by k(0) = 0, k(256) = 8293 and k(512) = 16179 (so the four weights in use
// at any fraction sum to just under 32768 and the blend never overflows); symmetric about 512.
// Its foot is trimmed to 0, 0, 0, 0, 2, 3, 5, 7 and its top held flat over 511..513; a group
// of four that falls short of 32762 is topped up on its shoulder.
#include <cmath>
#include <cstdlib>

#include "tools/forge/forge.h"

namespace forge {

static int32_t kernel_group_sum(const int32_t* k, int t) {
  return k[t] + k[256 + t] + k[512 + t] + k[768 + t];
}

void gen_plasma() {
  const double a = 32765.0 / 4, c = 8293 - a, b = a - c;  // k(0) = 0, k(256), k(512)
  const double pi = 3.14159265358979323846;
  int32_t k[1024];
  for (int s = 0; s <= 512; s++)
    k[s] = static_cast<int32_t>(
        std::floor(a - b * std::cos(pi * s / 512) - c * std::cos(pi * s / 256) + 1e-9));
  static const int32_t kFoot[8] = {0, 0, 0, 0, 2, 3, 5, 7};
  for (int s = 0; s < 8; s++) k[s] = kFoot[s];
  k[511] = k[512];
  for (int s = 513; s < 1024; s++) k[s] = k[1024 - s];
  for (int t = 1; t < 128; t++)
    while (kernel_group_sum(k, t) < 32762) k[256 + t]++, k[768 - t]++;
  // The properties the blend relies on.
  if (k[0] != 0 || k[256] != 8293 || k[511] != 16179 || k[512] != 16179 || k[255] != 8243)
    fail("cube_blend_weights: a fixed value moved");
  for (int s = 1; s < 1024; s++) {
    if (k[s] != k[1024 - s] || k[s] > 16179) fail("cube_blend_weights: not a symmetric bell");
    double shape = 32768 * (1 + std::cos(pi * (s - 512) / 512)) / 4;
    if (std::fabs(k[s] - shape) > 327.68) fail("cube_blend_weights: off the cosine shape");
  }
  for (int t = 0; t < 256; t++) {
    int32_t sum = kernel_group_sum(k, t);
    if (sum < 32762 || sum > 32765) fail("cube_blend_weights: a group of four off 32762..32765");
  }
  Bytes out;
  for (int s = 0; s < 1024; s++) {
    out.push_back(static_cast<uint8_t>(k[s] & 255));
    out.push_back(static_cast<uint8_t>(k[s] >> 8 & 255));
  }
  write_file("plasma_cube_blend_weights.bin", out);
}

}  // namespace forge
