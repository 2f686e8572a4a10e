// gen_dot_tunnel.cpp -- row 5's tables: the two path tables that bend the tunnel and the 138
// ring shapes. The paths are sums of a few sines with whole periods over the table, so they
// close without a jump, scaled onto their ranges; a shape is an ellipse of 64 dots around
// (160, 100), set in dashes along the stretch of it that the screen can show.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/forge/forge.h"

namespace forge {

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kPathA = 2048, kPathB = 4096;
constexpr int kSizes = 138, kDots = 64, kDepths = 80;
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

int16_t entry(const Bytes& table, int i) {
  return static_cast<int16_t>(table[2 * static_cast<size_t>(i)] |
                              table[2 * static_cast<size_t>(i) + 1] << 8);
}

// How far ring h can stand from ring 5 over the run, in pixels, per axis: the rings are drawn
// relative to ring 5, and h - 5 ticks of path lie between them. The paths are read as the part
// reads them.
struct Drift {
  int x, y;
};
void measure_drift(const Bytes& path_a, const Bytes& path_b, Drift drift[kDepths + 1]) {
  constexpr int kTicks = 1060;
  auto x_at = [&](int t) { return -entry(path_b, 3 * t % kPathB); };
  auto y_at = [&](int t) {
    return entry(path_b, 2 * t % kPathB) - entry(path_a, t % kPathA) + entry(path_b, 0);
  };
  for (int h = 0; h <= kDepths; h++) {
    drift[h] = {0, 0};
    for (int t = 0; t + h < kTicks + kDepths; t++) {
      int dx = std::abs(x_at(t) - x_at(t + std::abs(h - 5)));
      int dy = std::abs(y_at(t) - y_at(t + std::abs(h - 5)));
      drift[h] = {std::max(drift[h].x, dx), std::max(drift[h].y, dy)};
    }
  }
}

// Size u: about 35 x 21 pixels at size 0, growing linearly to about 487 x 287 at size 133. The 64
// dots stand evenly by length along the part of the ellipse that can reach the screen: the
// near rings, which the frame cuts to four corner arcs, spend all their dots where they are
// seen and read as lines of dots rather than as scattered clumps. Every other size turns its
// dots by half their spacing, so that the dots of neighbouring rings stand between each other
// like bricks instead of lining up into spokes.
Bytes make_ring_shapes(const Bytes& path_a, const Bytes& path_b) {
  constexpr int kSteps = 4096;
  Drift drift[kDepths + 1];
  measure_drift(path_a, path_b, drift);
  Bytes out;
  for (int u = 0; u < kSizes; u++) {
    double rx = (35.0 + (487.0 - 35.0) * u / 133.0) / 2,
           ry = (21.0 + (287.0 - 21.0) * u / 133.0) / 2;
    // The drift of the two depths whose sizes bracket u (ring h has size 16,384 / (7 h + 95)).
    auto size_at = [](int h) { return 16384 / (7 * h + 95); };
    int near = 4;
    while (near < kDepths && size_at(near + 1) >= u) near++;
    int far = near < kDepths && size_at(near) > u ? near + 1 : near;
    Drift d = {std::max(drift[near].x, drift[far].x), std::max(drift[near].y, drift[far].y)};
    auto reachable = [&](double x, double y) {
      return x > -d.x - 2 && x < 320 + d.x + 2 && y > -d.y - 2 && y < 200 + d.y + 2;
    };
    // Lengths along the ellipse, walked from angle 0, counting only the reachable stretches.
    double length[kSteps + 1], seen[kSteps + 1];
    length[0] = seen[0] = 0;
    for (int i = 0; i < kSteps; i++) {
      double a0 = kTwoPi * i / kSteps, a1 = kTwoPi * (i + 1) / kSteps;
      double x0 = 160 + rx * std::cos(a0), y0 = 100 + ry * std::sin(a0);
      double x1 = 160 + rx * std::cos(a1), y1 = 100 + ry * std::sin(a1);
      double step = std::hypot(x1 - x0, y1 - y0);
      length[i + 1] = length[i] + step;
      seen[i + 1] = seen[i] + (reachable((x0 + x1) / 2, (y0 + y1) / 2) ? step : 0);
    }
    // A ring wholly out of reach keeps its whole outline (it is never seen).
    const double* along = seen[kSteps] > 1 ? seen : length;
    double total = along[kSteps], gap = total / kDots, turn = (u & 1) * 0.5;
    int i = 0;
    for (int j = 0; j < kDots; j++) {
      double s = std::fmod(gap * (j + 0.5 + turn), total);
      if (s < along[i]) i = 0;
      while (i < kSteps - 1 && along[i + 1] <= s) i++;
      double part = along[i + 1] > along[i] ? (s - along[i]) / (along[i + 1] - along[i]) : 0;
      double a = kTwoPi * (i + part) / kSteps;
      put16(&out, static_cast<int>(std::lround(160 + rx * std::cos(a))));
      put16(&out, static_cast<int>(std::lround(100 + ry * std::sin(a))));
    }
  }
  return out;
}

}  // namespace

// Writes dot_tunnel_path_a.bin, dot_tunnel_path_b.bin and dot_tunnel_ring_shapes.bin.
void gen_dot_tunnel() {
  Bytes path_a = make_path(kWavesA, 3, kPathA, -120, 127, 0);
  Bytes path_b = make_path(kWavesB, 3, kPathB, -94, 91, 1);
  write_file("dot_tunnel_path_a.bin", path_a);
  write_file("dot_tunnel_path_b.bin", path_b);
  write_file("dot_tunnel_ring_shapes.bin", make_ring_shapes(path_a, path_b));
}

}  // namespace forge
