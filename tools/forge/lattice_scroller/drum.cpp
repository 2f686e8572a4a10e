// drum.cpp -- the drum's geometry and the lattice cells on it: every pixel of a slat belongs to
// one fine column, and the fine columns take the three phases in turn, so that a text column
// shown in phases 0, 1, 2 slides one fine column (a third of a cell) to the left each frame.
#include <cmath>
#include <vector>

#include "tools/forge/lattice_scroller/lattice_scroller.h"

namespace forge::lattice_scroller {

bool drum_point(int x, int y, float* theta, float* u, float* v) {
  float s = (static_cast<float>(x) + 0.5f - kCentreX) / kRadius;
  if (s <= -1 || s >= 1) return false;
  const float edge = std::asin((kWidth - kCentreX) / kRadius);
  float t = std::asin(s);
  *theta = t;
  *u = 1 + (t + edge) / (2 * edge) * static_cast<float>(kFineColumns);
  float row_y = static_cast<float>(y) + 0.5f - kBandTop - kSag * (std::cos(t) - std::cos(edge));
  *v = row_y / kPitch;
  return true;
}

// Appends a little-endian 16-bit value.
static void put16(Bytes* b, int v) {
  b->push_back(static_cast<uint8_t>(v & 255));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

void build_cells(Bytes sets[kPhases]) {
  std::vector<std::vector<int>> cells[kPhases];
  for (auto& phase : cells) phase.resize(kRows * kColumns);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      float theta, u, v;
      if (!drum_point(x, y, &theta, &u, &v) || v < 0 || v >= kRows) continue;
      if (v - std::floor(v) >= kSlat) continue;  // the groove between two slats
      int k = static_cast<int>(u);
      k = k < 1 ? 1 : k > kFineColumns ? kFineColumns : k;
      int phase = (3 - k % 3) % 3, column = (k + phase) / 3;  // fine column 3c - phase
      cells[phase][static_cast<size_t>(static_cast<int>(v) * kColumns + column)].push_back(
          y * kWidth + x);
    }
  for (int p = 0; p < kPhases; p++) {
    sets[p].clear();
    for (const std::vector<int>& cell : cells[p]) {
      put16(&sets[p], static_cast<int>(cell.size()));
      for (int at : cell) put16(&sets[p], at);
    }
  }
}

}  // namespace forge::lattice_scroller
