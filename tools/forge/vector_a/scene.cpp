// scene.cpp -- "U2A": a spinning crystal on a pedestal and three gold rings that swoop in
// around it, filmed with a slow arcing push-in against a sunset over the sea.
#include <cmath>

#include "tools/forge/vector/mesh.h"
#include "tools/forge/vector/motion.h"
#include "tools/forge/vector/scene_file.h"

namespace forge::vector {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrames = 521;
constexpr int kFov = 8704;

// Colour bases (lit ramps run base+1..base+30: low light values are the bright side, so the
// light seems to fall from the upper left).
constexpr int kStone = 32, kIce = 96, kGold = 128;

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

// A gold torus: major radius big, tube radius small, smooth shaded.
Mesh make_ring(int around, int tube) {
  Mesh m;
  m.name = "ring";
  double big = 1000, small = 190;
  std::vector<int> v;
  for (int i = 0; i < around; i++)
    for (int j = 0; j < tube; j++) {
      double a = 2 * kPi * i / around, b = 2 * kPi * j / tube;
      V3 n{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
      int k = add_vertex(m, {std::cos(a) * (big + small * std::cos(b)), small * std::sin(b),
                             std::sin(a) * (big + small * std::cos(b))});
      m.vertex_normal[k] = n;
      m.has_normal[k] = true;
      v.push_back(k);
    }
  Shade gold{kGold, 3, true, false};
  for (int i = 0; i < around; i++)
    for (int j = 0; j < tube; j++) {
      int i1 = (i + 1) % around, j1 = (j + 1) % tube;
      double a = 2 * kPi * (i + 0.5) / around, b = 2 * kPi * (j + 0.5) / tube;
      V3 n{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
      add_face_n(m, {v[i * tube + j], v[i1 * tube + j], v[i1 * tube + j1], v[i * tube + j1]}, gold,
                 n);
    }
  return m;
}

// A cut crystal: crown and pavilion around a girdle band, flat facets.
Mesh make_crystal(int sides) {
  Mesh m;
  m.name = "crystal";
  Shade ice{kIce, 3, false, false};
  int top = add_vertex(m, {0, -1700, 0});
  int bottom = add_vertex(m, {0, 1300, 0});
  std::vector<int> up, mid, low;
  for (int i = 0; i < sides; i++) {
    double a = 2 * kPi * i / sides, a2 = a + kPi / sides;
    up.push_back(add_vertex(m, {std::cos(a2) * 520, -700, std::sin(a2) * 520}));
    mid.push_back(add_vertex(m, {std::cos(a) * 900, -250, std::sin(a) * 900}));
    low.push_back(add_vertex(m, {std::cos(a) * 900, 0, std::sin(a) * 900}));
  }
  V3 c{0, -200, 0};
  for (int i = 0; i < sides; i++) {
    int i1 = (i + 1) % sides;
    add_face(m, {top, up[i], up[i1]}, ice, c);
    add_face(m, {up[i], mid[i1], up[i1]}, ice, c);
    add_face(m, {up[i], mid[i], mid[i1]}, ice, c);
    add_face(m, {mid[i], low[i], low[i1], mid[i1]}, ice, c);
    add_face(m, {low[i], bottom, low[i1]}, ice, c);
  }
  return m;
}

// A stepped hexagonal pedestal under the crystal.
Mesh make_pedestal() {
  Mesh m;
  m.name = "pedestal";
  Shade stone{kStone, 3, false, false};
  struct Step {
    double r, y0, y1;
  };
  const Step steps[2] = {{1050, 2200, 2500}, {750, 1650, 2200}};
  for (const Step& s : steps) {
    std::vector<int> t, b;
    for (int i = 0; i < 6; i++) {
      double a = 2 * kPi * i / 6 + kPi / 6;
      t.push_back(add_vertex(m, {std::cos(a) * s.r, s.y0, std::sin(a) * s.r}));
      b.push_back(add_vertex(m, {std::cos(a) * s.r, s.y1, std::sin(a) * s.r}));
    }
    V3 c{0, (s.y0 + s.y1) / 2, 0};
    add_face(m, {t[0], t[1], t[2], t[3], t[4], t[5]}, stone, c);
    for (int i = 0; i < 6; i++) {
      int i1 = (i + 1) % 6;
      add_face(m, {t[i], b[i], b[i1], t[i1]}, stone, c);
    }
  }
  return m;
}

// Writes an object, shrinking its detail until it fits its file.
template <typename Make>
void write_fitting(const char* name, Make make, int detail) {
  for (; detail > 2; detail--) {
    Bytes b = object_file(make(detail));
    if (static_cast<int32_t>(b.size()) <= named_file_size(name)) {
      write_named_file(name, b);
      return;
    }
  }
  fail("an object that does not fit its file");
}

// ---------------------------------------------------------------------------------------------
// Palette and background
// ---------------------------------------------------------------------------------------------

// Entries 0..191: black and the stone, ice and gold ramps.
Palette scene_palette() {
  Palette p(256, Rgb{0, 0, 0});
  ramp(p, kStone + 1, 30, {46, 40, 54}, {6, 4, 12}, 0.8);
  ramp(p, kIce + 1, 12, {63, 63, 63}, {20, 50, 63}, 0.7);
  ramp(p, kIce + 13, 18, {18, 44, 60}, {10, 2, 26}, 1.0);
  ramp(p, kGold + 1, 10, {63, 62, 50}, {63, 48, 12}, 0.8);
  ramp(p, kGold + 11, 20, {60, 42, 8}, {14, 5, 1}, 1.0);
  return p;
}

// Entries 192..255 for the picture: sky, glow, sun, sea, hills, frame line.
Palette background_palette() {
  Palette p(256, Rgb{0, 0, 0});
  ramp(p, 192, 16, {2, 1, 10}, {40, 8, 34}, 1.0);    // sky, top to horizon
  ramp(p, 208, 12, {44, 9, 32}, {63, 40, 12}, 1.0);  // horizon glow
  ramp(p, 220, 8, {63, 60, 30}, {63, 22, 24}, 1.0);  // sun, top to bottom
  ramp(p, 228, 8, {3, 2, 12}, {26, 8, 30}, 1.0);     // sea, deep to near the horizon
  ramp(p, 236, 6, {3, 1, 8}, {14, 4, 18}, 1.0);      // hills
  p[242] = {63, 50, 22};                             // frame line
  return p;
}

const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Index first + t (count - 1), ordered-dithered between neighbours.
uint8_t dither(double t, int first, int count, int x, int y) {
  double v = t * (count - 1) + (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
  int i = static_cast<int>(std::floor(v + 0.5));
  i = i < 0 ? 0 : i >= count ? count - 1 : i;
  return static_cast<uint8_t>(first + i);
}

// Sky, sun with its cut bands, hills, sea with the sun's reflection; letterbox rows black.
Bytes background() {
  Bytes pic(64000, 0);
  const int horizon = 118, sun_x = 178, sun_y = 118;
  const double sun_r = 46;
  for (int y = 25; y < 175; y++)
    for (int x = 0; x < 320; x++) {
      uint8_t c;
      double dx = x - sun_x, dy = (y - sun_y) * 1.2;
      double ridge = horizon - 6 - 9 * std::exp(-std::pow((x - 52) / 38.0, 2)) -
                     5 * std::exp(-std::pow((x - 96) / 22.0, 2)) -
                     12 * std::exp(-std::pow((x - 292) / 30.0, 2)) + 2 * std::sin(x * 0.21);
      if (y < horizon) {
        double r = std::sqrt(dx * dx + dy * dy);
        bool band = y > sun_y - 22 && ((sun_y - y) % 7 < (y - (sun_y - 24)) / 6 + 1);
        if (r < sun_r && !band) {
          c = dither((y - (sun_y - sun_r / 1.2)) / (sun_r / 1.2), 220, 8, x, y);
        } else if (y > ridge) {
          c = dither((y - ridge) / (horizon - ridge + 1), 236, 6, x, y);
        } else {
          double t = (y - 25) / double(horizon - 25);
          double glow = std::exp(-(dx * dx) / (2 * 90.0 * 90.0));
          if (t < 0.62)
            c = dither(t / 0.62, 192, 16, x, y);
          else
            c = dither(std::min(1.0, (t - 0.62) / 0.38 * (0.55 + 0.45 * glow)), 208, 12, x, y);
        }
      } else {
        double t = (y - horizon) / double(175 - horizon);
        c = dither(1 - t, 228, 8, x, y);
        // The sun's reflection: broken streaks that narrow towards the horizon.
        double w = sun_r * (0.35 + 0.9 * t) * (0.6 + 0.4 * std::sin(y * 1.7));
        double shimmer = std::sin(x * 0.37 + y * 2.3) + std::sin(x * 0.11 - y * 0.9);
        if (std::fabs(dx) < w && shimmer > -0.2 && (y % 3) != 0)
          c = dither(0.15 + 0.7 * t + 0.15 * (std::fabs(dx) / w), 220, 8, x, y);
      }
      pic[y * 320 + x] = c;
    }
  // Stars in the dark top of the sky, fewer towards the glow.
  uint32_t seed = 0x2D4A17u;
  for (int i = 0; i < 90; i++) {
    seed = seed * 1103515245u + 12345u;
    int x = static_cast<int>(seed >> 8) % 320;
    seed = seed * 1103515245u + 12345u;
    double r = (seed >> 8) % 1000 / 1000.0;
    int y = 26 + static_cast<int>(r * r * 52);
    double dx = x - sun_x, dy = (y - sun_y) * 1.2;
    if (dx * dx + dy * dy < (sun_r + 6) * (sun_r + 6)) continue;
    pic[y * 320 + x] = static_cast<uint8_t>(i % 5 == 0 ? 219 : 212);
  }
  for (int x = 0; x < 320; x++) pic[24 * 320 + x] = pic[175 * 320 + x] = 242;
  return pic;
}

// ---------------------------------------------------------------------------------------------
// The shot
// ---------------------------------------------------------------------------------------------

// Slots: 1 ring, 2 crystal, 3 pedestal, 4 ring, 5 ring.
std::vector<std::vector<SlotState>> shot() {
  const V3 target0{0, -300, 0}, target1{0, -500, 0};
  // Where each ring comes from and where it settles, tilted around the crystal.
  Track ring_path[3] = {
      {{{0, {-9000, -5200, -2600}},
        {60, {-5200, -2600, -1400}},
        {150, {-2500, -900, -300}},
        {kFrames, {-2350, -800, -150}}}},
      {{{0, {9500, 2200, -4200}},
        {70, {5600, 300, -1500}},
        {165, {2400, -1500, 500}},
        {kFrames, {2400, -1500, 500}}}},
      {{{0, {1800, -9000, 3800}},
        {80, {900, -5200, 3000}},
        {180, {200, 300, 2500}},
        {kFrames, {200, 300, 2500}}}},
  };
  const V3 ring_tilt[3] = {{0.4, 1.15, 0.2}, {-0.5, 0.9, -0.6}, {1.4, 0.35, 0.1}};
  std::vector<std::vector<SlotState>> frames;
  for (int f = 1; f <= kFrames; f++) {
    double t = f / double(kFrames);
    double ease = t * t * (3 - 2 * t);
    std::vector<SlotState> s(6);
    double yaw = -0.95 + 1.55 * ease, dist = 9800 - 3300 * ease, lift = 1900 - 1500 * ease;
    V3 eye{std::sin(yaw) * dist, -lift, -std::cos(yaw) * dist};
    V3 target = target0 + (target1 - target0) * ease;
    s[0] = {true, camera_at(eye, target, 0)};
    for (int r = 0; r < 3; r++) {
      static const int slot[3] = {1, 4, 5};
      s[slot[r]] = {true, placement(ring_path[r].at(f), ring_tilt[r])};
    }
    s[2] = {true, placement({0, 0, 0}, {f * 0.0072, 0, 0})};
    s[3] = {true, placement({0, 0, 0}, {0, 0, 0})};
    frames.push_back(s);
  }
  return frames;
}

}  // namespace

// Every file of "U2A" and the row 1 picture and palette patch.
void make_scene_a() {
  write_fitting(
      "U2A.001", [](int d) { return make_ring(d, d * 2 / 5 + 1); }, 20);
  write_fitting("U2A.002", make_crystal, 14);
  write_named_file("U2A.003", object_file(make_pedestal()));
  Palette p = scene_palette();
  write_named_file("U2A.00M", scene_header(p, {1, 2, 3, 1, 1}));
  write_named_file("U2A.0AA", stream_index());
  write_named_file("U2A.0AB", encode_stream(shot(), kFov));
  write_file("vector_a_background.bin", background());
  write_file("vector_a_palette_patch.bin", palette_bytes(background_palette(), 192, 64));
}

}  // namespace forge::vector
