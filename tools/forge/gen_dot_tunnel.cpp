// gen_dot_tunnel.cpp -- row 5's tables: the two path tables that bend the tunnel and the 138
// ring shapes. The paths are sums of a few sines with whole periods over the table, so they
// close without a jump, scaled onto their ranges; a shape is an ellipse of 64 dots around
// (160, 100), turned a little further with every size so that the dots of successive rings
// line up in slow spirals.
#include <cmath>

#include "tools/forge/forge.h"

namespace forge {

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kPathA = 2048, kPathB = 4096;
constexpr int kSizes = 138, kDots = 64;
constexpr double kTwoPi = 6.283185307179586;

// One term of a path: whole cycles over the table, amplitude, phase in turns.
struct Wave {
  int cycles;
  double amplitude, phase;
};

// The x bend reads path b at 3 t and the y bend at 2 t, minus path a at t (the tunnel runs
// 1,060 ticks): a long sweep, a swing of about a third of the run, and a quicker sway.
constexpr Wave kWavesA[] = {{3, 1.0, 0.0}, {7, 0.45, 0.0}, {12, 0.16, 0.5}};
constexpr Wave kWavesB[] = {{2, 1.0, 0.0}, {5, 0.55, 0.5}, {9, 0.2, 0.0}};

void put16(Bytes* out, int v) {
  out->push_back(static_cast<uint8_t>(v & 255));
  out->push_back(static_cast<uint8_t>((v >> 8) & 255));
}

// count entries of the sum of waves (zero at entry 0), positive values scaled onto 0..high and
// negative ones onto low..0 so that both ends of the range are reached; repeat copies of
// entry 0 follow (a table read one past its end).
Bytes make_path(const Wave* waves, int wave_count, int count, int low, int high, int repeat) {
  double values[kPathB];
  double top = 0, bottom = 0;
  for (int i = 0; i < count; i++) {
    double v = 0;
    for (int w = 0; w < wave_count; w++) {
      double turn = static_cast<double>(waves[w].cycles) * i / count + waves[w].phase;
      v += waves[w].amplitude * (std::sin(kTwoPi * turn) - std::sin(kTwoPi * waves[w].phase));
    }
    values[i] = v;
    top = v > top ? v : top;
    bottom = v < bottom ? v : bottom;
  }
  Bytes out;
  for (int i = 0; i < count + repeat; i++) {
    double v = values[i % count];
    put16(&out, static_cast<int>(std::lround(v >= 0 ? v * high / top : v * low / bottom)));
  }
  return out;
}

// Size u: about 35 x 21 pixels at size 0, growing linearly to about 487 x 287 at size 133. The 64
// dots stand in kArcs short arcs of kArcDots, each arc over a third of its share of the turn,
// so that a ring reads as a dashed line; every other size turns its arcs by half an arc's
// share, so that the arcs of neighbouring rings stand between each other like bricks instead
// of lining up into spokes.
Bytes make_ring_shapes() {
  constexpr int kArcs = 16, kArcDots = kDots / kArcs;
  constexpr double kArcShare = 1.0 / 3;
  Bytes out;
  for (int u = 0; u < kSizes; u++) {
    double rx = (35.0 + (487.0 - 35.0) * u / 133.0) / 2,
           ry = (21.0 + (287.0 - 21.0) * u / 133.0) / 2;
    double pitch = kTwoPi / kArcs, twist = (u & 1) * pitch / 2;
    for (int j = 0; j < kDots; j++) {
      int arc = j / kArcDots, dot = j % kArcDots;
      double a = pitch * (arc + kArcShare * (dot - (kArcDots - 1) / 2.0) / (kArcDots - 1)) + twist;
      put16(&out, static_cast<int>(std::lround(160 + rx * std::cos(a))));
      put16(&out, static_cast<int>(std::lround(100 + ry * std::sin(a))));
    }
  }
  return out;
}

}  // namespace

// Writes dot_tunnel_path_a.bin, dot_tunnel_path_b.bin and dot_tunnel_ring_shapes.bin.
void gen_dot_tunnel() {
  write_file("dot_tunnel_path_a.bin", make_path(kWavesA, 3, kPathA, -120, 127, 0));
  write_file("dot_tunnel_path_b.bin", make_path(kWavesB, 3, kPathB, -94, 91, 1));
  write_file("dot_tunnel_ring_shapes.bin", make_ring_shapes());
}

}  // namespace forge
