// scene.cpp -- "U2E": a city at night. An avenue of lit towers, trees and a passing car on
// lamplit streets, and a far skyline all round; the camera comes in high over the outskirts,
// drops into the avenue behind the car, rises to meet the airship "s01" as it crosses, circles
// the tallest tower looking down over the city, and pulls back over it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/forge/vector/mesh.h"
#include "tools/forge/vector/motion.h"
#include "tools/forge/vector/scene_file.h"

namespace forge::vector {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kM = 100;  // object units per metre
constexpr int kFrames = 1801;
constexpr int kFov = 7168;
constexpr size_t kSkylineVertices = 226;  // what the citadel held, and the pool's rest

// Colour bases; lit ramps run from bright (low light values) to dark.
constexpr int kGround = 0, kAsphalt = 8, kGrass = 16, kConcrete = 32, kBrick = 64, kGlass = 96,
              kSand = 128, kLeaf = 160, kPaint = 192, kWindow = 208;
// Unlit moon colour: the ground's level-1 light only reaches 1..3 of its ramp (its normal
// always faces the camera), so entry 4 is free.
constexpr int kMoon = 4;

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

// A flat ground piece (name begins with '_'), w x d metres centred on the origin, laid as a
// grid of nx x nz tiles sharing their corners (small tiles keep every screen point in range).
Mesh ground(const char* name, double w, double d, int base, int level, int nx, int nz) {
  Mesh m;
  m.name = name;
  double x0 = -w * kM / 2, z0 = -d * kM / 2;
  for (int j = 0; j <= nz; j++)
    for (int i = 0; i <= nx; i++) add_vertex(m, {x0 + w * kM * i / nx, 0, z0 + d * kM * j / nz});
  for (int j = 0; j < nz; j++)
    for (int i = 0; i < nx; i++) {
      int a = j * (nx + 1) + i;
      add_face_n(m, {a, a + 1, a + nx + 2, a + nx + 1}, {base, level, false, false}, {0, -1, 0});
    }
  return m;
}

// Lit window bands on the four walls of a box from lo to hi: `bands` rows per wall.
void add_windows(Mesh& m, int first_wall, V3 lo, V3 hi, int bands) {
  Shade lit{kWindow, 0, false, false};
  double h = hi.y - lo.y;  // negative: upwards
  for (int wall = 0; wall < 4; wall++) {
    int face = first_wall + wall;
    for (int b = 0; b < bands; b++) {
      double y0 = hi.y + h * 0 - (b + 0.35) / bands * (hi.y - lo.y) * 1.0;
      double y1 = y0 - std::min(0.42 / bands * (hi.y - lo.y), 260.0);
      double inset = 0.12;
      double x0 = lo.x + (hi.x - lo.x) * inset, x1 = hi.x - (hi.x - lo.x) * inset;
      double z0 = lo.z + (hi.z - lo.z) * inset, z1 = hi.z - (hi.z - lo.z) * inset;
      // Walls 0..3 of add_box: z = lo, z = hi, x = lo, x = hi.
      if (wall == 0)
        add_decal(m, face, {x0, y0, lo.z}, {x1, y0, lo.z}, {x1, y1, lo.z}, {x0, y1, lo.z}, lit, 8);
      if (wall == 1)
        add_decal(m, face, {x0, y0, hi.z}, {x1, y0, hi.z}, {x1, y1, hi.z}, {x0, y1, hi.z}, lit, 8);
      if (wall == 2)
        add_decal(m, face, {lo.x, y0, z0}, {lo.x, y0, z1}, {lo.x, y1, z1}, {lo.x, y1, z0}, lit, 8);
      if (wall == 3)
        add_decal(m, face, {hi.x, y0, z0}, {hi.x, y0, z1}, {hi.x, y1, z1}, {hi.x, y1, z0}, lit, 8);
    }
  }
}

// A building: a block, optionally a set-back upper block, window bands on every wall.
struct BuildingPlan {
  double w, d, h;  // metres
  double top_h;    // metres of set-back block on top (0: none)
  int base;
};

// The block, its set-back, and window bands on every wall.
Mesh building(const char* name, const BuildingPlan& p, int bands) {
  Mesh m;
  m.name = name;
  Shade wall{p.base, 3, false, false};
  V3 lo{-p.w * kM / 2, -p.h * kM, -p.d * kM / 2}, hi{p.w * kM / 2, 0, p.d * kM / 2};
  int first = static_cast<int>(m.face.size());
  add_box(m, lo, hi, wall, false);
  int upper_bands = p.top_h > 0 ? bands / 3 : 0;
  add_windows(m, first, lo, hi, bands - upper_bands);
  if (p.top_h > 0) {
    V3 lo2{lo.x * 0.62, lo.y - p.top_h * kM, lo.z * 0.62}, hi2{hi.x * 0.62, lo.y, hi.z * 0.62};
    int first2 = static_cast<int>(m.face.size());
    add_box(m, lo2, hi2, wall, false);
    if (upper_bands) add_windows(m, first2, lo2, hi2, upper_bands);
  }
  return m;
}

// A tree: a smooth crown of two rings and two tips over a crossed trunk.
Mesh tree(const char* name, double height, int sides) {
  Mesh m;
  m.name = name;
  double h = height * kM, r = h * 0.3;
  Shade leaf{kLeaf, 3, true, false}, bark{kBrick, 1, false, true};
  int t0 = add_vertex(m, {0, -h * 0.25, 0}), b0 = add_vertex(m, {0, 0, 0});
  int t1 = add_vertex(m, {r * 0.15, -h * 0.25, 0}), b1 = add_vertex(m, {r * 0.15, 0, 0});
  add_face_n(m, {t0, t1, b1, b0}, bark, {0, 0, -1});
  int top = add_vertex(m, {0, -h, 0}), low = add_vertex(m, {0, -h * 0.22, 0});
  std::vector<int> ring;
  for (int i = 0; i < sides; i++) {
    double a = 2 * kPi * i / sides;
    ring.push_back(add_vertex(m, {std::cos(a) * r, -h * 0.5, std::sin(a) * r}));
  }
  V3 c{0, -h * 0.55, 0};
  for (int i = 0; i < sides; i++) {
    int i1 = (i + 1) % sides;
    add_face(m, {top, ring[i], ring[i1]}, leaf, c);
    add_face(m, {low, ring[i1], ring[i]}, leaf, c);
  }
  for (int i = top; i < static_cast<int>(m.vertex.size()); i++) {
    m.vertex_normal[i] = normalize(m.vertex[i] - c);
    m.has_normal[i] = true;
  }
  return m;
}

// A lit sign on the street: one two-sided panel w x h metres, its lower edge at lift metres.
Mesh sign(const char* name, double w, double h, double lift, int colour) {
  Mesh m;
  m.name = name;
  double x = w * kM / 2, y0 = -lift * kM, y1 = -(lift + h) * kM;
  add_face_n(m,
             {add_vertex(m, {-x, y0, 0}), add_vertex(m, {x, y0, 0}), add_vertex(m, {x, y1, 0}),
              add_vertex(m, {-x, y1, 0})},
             {colour, 0, false, true}, {0, 0, -1});
  return m;
}

// The moon: a pale disc three kilometres out, low in the sky north of the cross street, where
// the camera looks up at the airship.
constexpr V3 kMoonAt{144000, -1223200, 2740500};
Mesh moon(int sides) {
  Mesh m;
  m.name = "moon";
  std::vector<int> rim;
  for (int i = 0; i < sides; i++) {
    double a = 2 * kPi * i / sides;
    rim.push_back(add_vertex(m, {std::cos(a) * 90000, std::sin(a) * 90000, 0}));
  }
  add_face_n(m, rim, {kMoon, 0, false, true}, {0, 0, -1});
  return m;
}

// The far skyline, a flat-drawn piece (its name begins with '_', so it is drawn before every
// building, after the ground pieces of the slots before it): a ring of `towers` dark towers
// 0.9 to 1.3 km out, each one face turned to the city with a row of lit windows (two on the
// tall ones). The ground ends 0.3 km out; the faces reach 40 m below it, so that seen from
// above the towers stand on its far edge instead of floating beyond it.
Mesh skyline(int towers) {
  Mesh m;
  m.name = "_skyline";
  Shade dark{kGlass + 19, 0, false, false}, lit{kWindow, 0, false, false};
  Shade dim{kWindow + 12, 0, false, false};
  unsigned seed = 12345;
  auto next = [&seed] {  // 0..1, the same every run
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < towers; i++) {
    double a = 2 * kPi * (i + 0.4 * next()) / towers;
    double r = (900 + 400 * next()) * kM, w = (30 + 40 * next()) * kM;
    bool tall = next() < 0.3;
    double h = (60 + 70 * next() + (tall ? 90 : 0)) * kM;
    V3 c{std::cos(a) * r, 0, 40 * kM + std::sin(a) * r},
        t{-std::sin(a) * w / 2, 0, std::cos(a) * w / 2};
    V3 in{-std::cos(a), 0, -std::sin(a)};
    V3 p0 = c - t, p1 = c + t;
    V3 feet{0, 40 * kM, 0};
    int face = add_face_n(m,
                          {add_vertex(m, p0 + feet), add_vertex(m, p1 + feet),
                           add_vertex(m, p1 + V3{0, -h, 0}), add_vertex(m, p0 + V3{0, -h, 0})},
                          dark, in);
    int rows = tall ? 2 : 1;
    for (int b = 0; b < rows; b++) {
      double y0 = -h * (b + 0.5) / (rows + 0.6), y1 = y0 - 10 * kM;
      V3 q0 = c - t * 0.7, q1 = c + t * 0.7;
      add_decal(m, face, q0 + V3{0, y0, 0}, q1 + V3{0, y0, 0}, q1 + V3{0, y1, 0}, q0 + V3{0, y1, 0},
                (i + b) % 3 ? lit : dim, 200);
    }
  }
  return m;
}

// The car: body, cabin, head and tail lights; it drives towards +z.
Mesh car() {
  Mesh m;
  m.name = "car";
  Shade paint{kPaint, 2, false, false}, glass{kGlass, 3, false, false};
  add_box(m, {-90, -110, -220}, {90, -30, 220}, paint, false);
  add_box(m, {-80, -170, -120}, {80, -110, 90}, glass, false);
  Shade lamp{kPaint, 0, false, false};  // unlit: the bright red of the tail lights
  add_decal(m, 0, {-80, -95, -220}, {-30, -95, -220}, {-30, -65, -220}, {-80, -65, -220}, lamp, 2);
  add_decal(m, 0, {30, -95, -220}, {80, -95, -220}, {80, -65, -220}, {30, -65, -220}, lamp, 2);
  return m;
}

// The airship "s01": a smooth hull, fins, and a lit gondola; it flies towards -x.
Mesh airship(int around, int rings) {
  Mesh m;
  m.name = "s01_airship";
  double len = 32 * kM, rad = 6 * kM;
  Shade skin{kWindow, 2, true, false}, fin{kConcrete, 3, false, true},
      lit{kWindow, 0, false, false};
  int nose = add_vertex(m, {-len / 2, 0, 0}), tail = add_vertex(m, {len / 2, 0, 0});
  m.vertex_normal[nose] = {-1, 0, 0};
  m.vertex_normal[tail] = {1, 0, 0};
  m.has_normal[nose] = m.has_normal[tail] = true;
  std::vector<std::vector<int>> ring(rings);
  for (int k = 0; k < rings; k++) {
    double s = (k + 1.0) / (rings + 1), x = -len / 2 + len * s;
    double rr = rad * std::pow(std::sin(kPi * s), 0.7);
    for (int i = 0; i < around; i++) {
      double a = 2 * kPi * i / around;
      int v = add_vertex(m, {x, std::cos(a) * rr, std::sin(a) * rr});
      m.vertex_normal[v] = normalize({(s - 0.5) * 0.8, std::cos(a), std::sin(a)});
      m.has_normal[v] = true;
      ring[k].push_back(v);
    }
  }
  V3 c{0, 0, 0};
  for (int i = 0; i < around; i++) {
    int i1 = (i + 1) % around;
    add_face(m, {nose, ring[0][i1], ring[0][i]}, skin, c);
    for (int k = 0; k + 1 < rings; k++)
      add_face(m, {ring[k][i], ring[k][i1], ring[k + 1][i1], ring[k + 1][i]}, skin, c);
    add_face(m, {tail, ring[rings - 1][i], ring[rings - 1][i1]}, skin, c);
  }
  // Tail fins, two-sided, and the gondola under the hull with its lit windows.
  double fx = len * 0.32;
  for (int s = -1; s <= 1; s += 2) {
    add_face_n(m,
               {add_vertex(m, {fx, 0, s * rad * 0.5}), add_vertex(m, {len / 2, 0, s * rad * 0.3}),
                add_vertex(m, {len / 2 + 150, 0, s * rad * 1.5}),
                add_vertex(m, {fx + 300, 0, s * rad * 1.5})},
               fin, {0, -1, 0});
    add_face_n(m,
               {add_vertex(m, {fx, s * rad * 0.5, 0}), add_vertex(m, {len / 2, s * rad * 0.3, 0}),
                add_vertex(m, {len / 2 + 150, s * rad * 1.5, 0}),
                add_vertex(m, {fx + 300, s * rad * 1.5, 0})},
               fin, {0, 0, -1});
  }
  int g = static_cast<int>(m.face.size());
  add_box(m, {-450, rad * 0.9, -130}, {350, rad * 0.9 + 200, 130}, {kConcrete, 3, false, false},
          true);
  add_decal(m, g, {-400, rad * 0.9 + 60, -130}, {300, rad * 0.9 + 60, -130},
            {300, rad * 0.9 + 140, -130}, {-400, rad * 0.9 + 140, -130}, lit, 3);
  add_decal(m, g + 1, {-400, rad * 0.9 + 60, 130}, {300, rad * 0.9 + 60, 130},
            {300, rad * 0.9 + 140, 130}, {-400, rad * 0.9 + 140, 130}, lit, 3);
  return m;
}

// Writes the object with the most detail that fits its file.
template <typename Make>
void write_fitting(const char* name, Make make, int detail, int least) {
  for (; detail >= least; detail--) {
    Bytes b = object_file(make(detail));
    if (static_cast<int32_t>(b.size()) <= named_file_size(name)) {
      write_named_file(name, b);
      return;
    }
  }
  std::fprintf(stderr, "%s\n", name);
  fail("an object that does not fit its file");
}

// ---------------------------------------------------------------------------------------------
// The city plan
// ---------------------------------------------------------------------------------------------

// What each object file holds, and where its slots stand (x, z in metres, yaw).
enum class Kind { ground, building, tree, car, airship, sign, moon, skyline };
struct Piece {
  int file;
  Kind kind;
  const char* name;
  BuildingPlan plan;  // buildings; trees use plan.h; ground uses w, d, base
};

const Piece kPieces[] = {
    {1, Kind::ground, "_ground", {640, 640, 0, 0, kGround}},
    {2, Kind::building, "office", {22, 18, 48, 12, kConcrete}},
    {3, Kind::ground, "_avenue", {20, 520, 0, 0, kAsphalt}},
    {4, Kind::ground, "_street", {420, 14, 0, 0, kAsphalt}},
    {5, Kind::building, "flats", {20, 20, 26, 0, kBrick}},
    {6, Kind::building, "block", {24, 22, 34, 0, kSand}},
    {7, Kind::building, "hotel", {20, 26, 40, 0, kBrick}},
    {8, Kind::building, "bank", {26, 22, 30, 8, kSand}},
    {9, Kind::building, "tower", {18, 18, 70, 16, kGlass}},
    {10, Kind::ground, "_park", {40, 40, 0, 0, kGrass}},
    {11, Kind::sign, "sign", {8, 0, 3, 6, kWindow}},
    {12, Kind::building, "offices", {24, 20, 44, 0, kConcrete}},
    {13, Kind::tree, "oak", {0, 0, 11, 0, 0}},
    {14, Kind::sign, "neon", {6, 0, 4, 9, kPaint}},
    {15, Kind::building, "house", {16, 16, 18, 0, kBrick}},
    {16, Kind::ground, "_plaza", {40, 40, 0, 0, kSand}},
    {17, Kind::building, "archive", {26, 24, 38, 0, kSand}},
    {18, Kind::building, "studio", {20, 20, 52, 10, kConcrete}},
    {19, Kind::tree, "lime", {0, 0, 9, 0, 0}},
    {20, Kind::building, "garage", {24, 20, 14, 0, kConcrete}},
    {21, Kind::building, "exchange", {22, 22, 60, 0, kGlass}},
    {22, Kind::ground, "_square", {36, 36, 0, 0, kAsphalt}},
    {23, Kind::skyline, "_skyline", {}},
    {24, Kind::airship, "s01_airship", {}},
    {25, Kind::tree, "birch", {0, 0, 10, 0, 0}},
    {26, Kind::car, "car", {}},
    {27, Kind::building, "court", {28, 24, 36, 0, kSand}},
    {28, Kind::building, "spire", {26, 26, 110, 34, kGlass}},
    {29, Kind::tree, "elm", {0, 0, 12, 0, 0}},
    {30, Kind::building, "works", {26, 18, 28, 0, kBrick}},
    {31, Kind::ground, "_yard", {40, 30, 0, 0, kAsphalt}},
    {32, Kind::tree, "plane", {0, 0, 13, 0, 0}},
    {33, Kind::tree, "ash", {0, 0, 10, 0, 0}},
    {34, Kind::building, "towers", {20, 24, 66, 14, kConcrete}},
    {35, Kind::building, "shop", {18, 14, 12, 0, kBrick}},
    {36, Kind::building, "centre", {24, 24, 62, 0, kGlass}},
    {37, Kind::building, "museum", {30, 22, 24, 8, kSand}},
    {38, Kind::building, "depot", {26, 22, 42, 0, kBrick}},
    {39, Kind::building, "library", {22, 18, 30, 0, kSand}},
    {40, Kind::building, "halls", {20, 16, 22, 0, kConcrete}},
    {41, Kind::moon, "moon", {}},
    {42, Kind::tree, "pine", {0, 0, 12, 0, 0}},
};

// Slot positions: x, z (metres), yaw in quarter turns. Slots 1..42 are the files in order,
// 43..57 the copies 9, 9, 9, 9, 6, 25, 32, 32, 35, 35, 32, 32, 32, 4, 32.
struct Place {
  double x, z;
  int quarter;
};
const Place kPlaces[58] = {
    {0, 0, 0},                                                                             // camera
    {0, 40, 0},     {-30, -120, 0},   {0, 40, 0},       {0, 0, 0},      {30, -120, 0},     // 1..5
    {-30, -60, 0},  {30, -60, 1},     {-30, 0 + 28, 0}, {32, 30, 0},    {62, -90, 0},      // 6..10
    {14, -20, 0},   {-64, -60, 0},    {-12, -100, 0},   {-14, 18, 0},   {-64, -120, 0},    // 11..15
    {-60, 90, 0},   {-64, 0 + 28, 1}, {30, 90, 0},      {12, -60, 0},   {64, 30, 0},       // 16..20
    {30, 150, 0},   {62, -150, 0},    {0, 0, 0},        {60, 150, 0},   {-12, -20, 0},     // 21..25
    {4, -140, 0},   {64, 90, 0},      {-48, 150, 0},    {12, 60, 0},    {-96, -60, 0},     // 26..30
    {0, 220, 0},    {12, -100, 0},    {-12, 60, 0},     {96, 30, 0},    {-96, 0 + 28, 0},  // 31..35
    {96, 90, 0},    {-96, 120, 0},    {96, -60, 0},     {-96, -120, 0}, {96, -120, 0},     // 36..40
    {12, 100, 0},   {-12, 140, 0},                                                         // 41..42
    {-30, 210, 0},  {-104, 236, 1},   {-134, 150, 0},   {-130, 60, 0},  // 43..46 tower
    {62, -30, 1},   {12, 140, 0},     {-12, -60, 0},    {12, 18, 0},    // 47..50
    {-130, -10, 0}, {130, -10, 1},    {-12, 100, 0},    {12, -140, 0},  {-12, -140, 0},  // 51..55
    {0, 120, 0},    {12, 180, 0},                                                        // 56..57
};

// Night colours: dark ground and asphalt, lit ramps for every material, warm windows.
Palette city_palette() {
  Palette p(256, Rgb{0, 0, 0});
  ramp(p, kGround + 1, 7, {9, 10, 15}, {3, 3, 6}, 1.0);
  p[kMoon] = {60, 60, 52};
  ramp(p, kAsphalt + 1, 7, {23, 20, 18}, {7, 7, 9}, 1.0);  // lamplit streets, sodium-warm
  ramp(p, kGrass + 1, 15, {8, 20, 10}, {2, 7, 4}, 1.0);
  ramp(p, kConcrete + 1, 30, {36, 38, 46}, {5, 6, 11}, 0.9);
  ramp(p, kBrick + 1, 30, {44, 26, 22}, {8, 4, 5}, 0.9);
  ramp(p, kGlass + 1, 30, {22, 36, 52}, {3, 6, 14}, 0.9);
  ramp(p, kSand + 1, 30, {48, 42, 32}, {8, 7, 6}, 0.9);
  ramp(p, kLeaf + 1, 30, {12, 30, 14}, {1, 6, 3}, 0.9);
  p[kPaint] = {63, 8, 6};
  ramp(p, kPaint + 1, 15, {58, 14, 12}, {16, 2, 3}, 1.0);
  p[kWindow] = {63, 52, 26};
  ramp(p, kWindow + 1, 15, {52, 50, 60}, {12, 10, 20}, 1.0);
  return p;
}

// ---------------------------------------------------------------------------------------------
// The flight
// ---------------------------------------------------------------------------------------------

V3 m3(double x, double y, double z) { return {x * kM, y * kM, z * kM}; }

// The file number of slot i (1..57).
int slot_file(int i) {
  static const int kCopies[15] = {9, 9, 9, 9, 6, 25, 32, 32, 35, 35, 32, 32, 32, 4, 32};
  return i <= 42 ? i : kCopies[i - 43];
}

// True when the eye keeps at least 4 metres from every building (walls and roof).
bool clear_of_buildings(V3 eye) {
  const double margin = 4 * kM;
  for (int i = 1; i < 58; i++) {
    const Piece& piece = kPieces[slot_file(i) - 1];
    if (piece.kind != Kind::building) continue;
    const Place& at = kPlaces[i];
    double hw = (at.quarter % 2 ? piece.plan.d : piece.plan.w) * kM / 2 + margin;
    double hd = (at.quarter % 2 ? piece.plan.w : piece.plan.d) * kM / 2 + margin;
    double top = -(piece.plan.h + piece.plan.top_h) * kM - margin;
    if (std::fabs(eye.x - at.x * kM) < hw && std::fabs(eye.z - at.z * kM) < hd && eye.y > top)
      return false;
  }
  return true;
}

// Every slot's state at every frame of the flight.
std::vector<std::vector<SlotState>> flight() {
  const Track eye{{{0, m3(-420, -170, -460)},
                   {260, m3(-130, -90, -330)},
                   {470, m3(-2, -14, -235)},
                   {640, m3(1, -5, -98)},
                   {790, m3(3, -8, -40)},
                   {880, m3(2, -14, 20)},
                   {960, m3(4, -24, 32)},
                   {1040, m3(6, -32, 42)},
                   {1110, m3(8, -48, 56)},
                   {1200, m3(50, -120, 80)},
                   {1300, m3(120, -160, 190)},
                   {1420, m3(40, -185, 330)},
                   {1540, m3(-160, -185, 300)},
                   {1680, m3(-260, -200, 90)},
                   {kFrames, m3(-330, -250, -200)}}};
  const Track look{{{0, m3(0, -20, 20)},
                    {260, m3(0, -20, 0)},
                    {470, m3(0, -10, 0)},
                    {640, m3(4, -2, 0)},
                    {790, m3(4, -4, 60)},
                    {880, m3(0, -20, 200)},
                    {960, m3(40, -60, 125)},
                    {1040, m3(0, -66, 124)},
                    {1110, m3(-35, -70, 123)},
                    {1200, m3(-80, -40, 50)},
                    {1300, m3(-20, -30, 110)},
                    {1420, m3(-30, -30, 110)},
                    {1540, m3(-20, -30, 90)},
                    {1680, m3(-10, -20, 60)},
                    {kFrames, m3(0, -10, 40)}}};
  // The camera banks into the turns: the climb to the right, the circle round the spire.
  const Track bank{{{0, {0, 0, 0}},
                    {1110, {0, 0, 0}},
                    {1200, {0.06, 0, 0}},
                    {1300, {0, 0, 0}},
                    {1400, {-0.10, 0, 0}},
                    {1560, {-0.12, 0, 0}},
                    {1700, {0, 0, 0}},
                    {kFrames, {0, 0, 0}}}};
  const Track car_path{
      {{0, m3(4, 0, -230)}, {380, m3(4, 0, -178)}, {1000, m3(4, 0, 80)}, {kFrames, m3(4, 0, 120)}}};
  // The airship glides along the cross street at z = 120, above the roofs beside the avenue.
  const Track ship_path{{{0, m3(120, -72, 126)},
                         {850, m3(95, -72, 125)},
                         {1130, m3(-60, -68, 122)},
                         {kFrames, m3(-110, -66, 121)}}};
  std::vector<std::vector<SlotState>> frames;
  for (int f = 1; f <= kFrames; f++) {
    std::vector<SlotState> s(58);
    if (!clear_of_buildings(eye.at(f))) {
      std::fprintf(stderr, "frame %d\n", f);
      fail("the camera flies into a building");
    }
    s[0] = {true, camera_at(eye.at(f), look.at(f), bank.at(f).x)};
    for (int i = 1; i < 58; i++) {
      const Place& p = kPlaces[i];
      s[i] = {true, placement(m3(p.x, 0, p.z), {p.quarter * kPi / 2, 0, 0})};
    }
    s[26] = {f >= 360 && f <= 1020, placement(car_path.at(f), {0, 0, 0})};
    s[24] = {f >= 820 && f <= 1180, placement(ship_path.at(f), {0, 0, 0})};
    s[41] = {true, placement(kMoonAt, {0.05, -0.42, 0})};
    frames.push_back(s);
  }
  return frames;
}

}  // namespace

// Every file of "U2E".
void make_scene_city() {
  for (const Piece& p : kPieces) {
    char name[16];
    std::snprintf(name, sizeof name, "U2E.%03d", p.file);
    switch (p.kind) {
      case Kind::ground:
        // Long pieces are cut along their length; the rest into as many tiles as fit.
        write_fitting(
            name,
            [&](int n) {
              int nx = p.plan.w >= 3 * p.plan.d ? n : p.plan.d >= 3 * p.plan.w ? 1 : (n + 1) / 2;
              int nz = p.plan.w >= 3 * p.plan.d ? 1 : p.plan.d >= 3 * p.plan.w ? n : n / 2 + 1;
              return ground(p.name, p.plan.w, p.plan.d, p.plan.base, p.plan.base == kGrass ? 2 : 1,
                            nx, nz);
            },
            8, 1);
        break;
      case Kind::building:
        write_fitting(
            name, [&](int bands) { return building(p.name, p.plan, bands); },
            std::clamp(static_cast<int>(p.plan.h / 8), 2, 12), 0);
        break;
      case Kind::tree:
        write_fitting(
            name, [&](int sides) { return tree(p.name, p.plan.h, sides); }, 9, 3);
        break;
      case Kind::sign:
        write_named_file(name,
                         object_file(sign(p.name, p.plan.w, p.plan.h, p.plan.top_h, p.plan.base)));
        break;
      case Kind::moon:
        write_fitting(
            name, [](int sides) { return moon(sides); }, 12, 6);
        break;
      case Kind::car: write_named_file(name, object_file(car())); break;
      case Kind::skyline: {
        // The scene's projected-vertex pool (2,048) is all but full: the skyline takes the
        // vertices the citadel, whose file it has, held.
        int towers = 48;
        while (skyline(towers).vertex.size() > kSkylineVertices) towers--;
        write_fitting(
            name, [](int n) { return skyline(n); }, towers, 8);
        break;
      }
      case Kind::airship:
        write_fitting(
            name, [](int d) { return airship(d, d / 2 + 1); }, 12, 4);
        break;
    }
  }
  std::vector<int> numbers;
  for (int i = 1; i <= 42; i++) numbers.push_back(i);
  for (int n : {9, 9, 9, 9, 6, 25, 32, 32, 35, 35, 32, 32, 32, 4, 32}) numbers.push_back(n);
  write_named_file("U2E.00M", scene_header(city_palette(), numbers));
  write_named_file("U2E.0AA", stream_index());
  write_named_file("U2E.0AB", encode_stream(flight(), kFov));
}

}  // namespace forge::vector
