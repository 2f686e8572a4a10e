// paths.cpp -- the motion of row 9. The lens drifts in from the top left, slows as it crosses
// the hall's vanishing point (the window), circles it once and leaves by the bottom right.
// The rotozoomer starts on the picture at half size, closes in on the window and turns slowly
// there, then pulls back out and spins up into a whirl of tiles.
#include <cmath>
#include <cstdlib>

#include "tools/forge/lens_rotozoom/lens_rotozoom.h"

namespace forge::lens_rotozoom {

constexpr int kLensFrames = 715, kRotoFrames = 2000;
constexpr float kPi = 3.14159265f;

static void put16(Bytes* b, long v) {
  if (v < -32768 || v > 32767) fail("path value out of 16 bits");
  b->push_back(static_cast<uint8_t>(v & 255));
  b->push_back(static_cast<uint8_t>(v >> 8 & 255));
}

static float smoothstep(float t) {
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------------------------------------
// Lens
// ---------------------------------------------------------------------------------------------

struct Key {
  float f, x, y;
};
// Frame, centre. The vanishing point of the hall is (160, 100).
static const Key kLensKeys[] = {
    {0, 59, -50},   {110, 104, 38}, {215, 152, 92},  {290, 196, 118}, {360, 206, 72},
    {430, 160, 48}, {500, 118, 84}, {565, 136, 138}, {630, 190, 226}, {714, 257, 429},
};
constexpr int kLensKeyCount = sizeof kLensKeys / sizeof kLensKeys[0];

// Cubic Hermite through the keys with Catmull-Rom tangents on the uneven frame spacing.
static void lens_at(float f, float* x, float* y) {
  int i = 0;
  while (i < kLensKeyCount - 2 && f > kLensKeys[i + 1].f) i++;
  const Key &a = kLensKeys[i], &b = kLensKeys[i + 1];
  auto tangent = [](int k, bool ys) {
    const Key& p = kLensKeys[k > 0 ? k - 1 : k];
    const Key& q = kLensKeys[k < kLensKeyCount - 1 ? k + 1 : k];
    return ((ys ? q.y - p.y : q.x - p.x) / (q.f - p.f));
  };
  float h = b.f - a.f, t = (f - a.f) / h, t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  *x = h00 * a.x + h10 * h * tangent(i, false) + h01 * b.x + h11 * h * tangent(i + 1, false);
  *y = h00 * a.y + h10 * h * tangent(i, true) + h01 * b.y + h11 * h * tangent(i + 1, true);
}

Bytes plan_lens_path() {
  Bytes b;
  long px = 0, py = 0;
  for (int f = 0; f < kLensFrames; f++) {
    float x, y;
    lens_at(static_cast<float>(f), &x, &y);
    long ix = std::lround(x), iy = std::lround(y);
    ix = ix < 59 ? 59 : ix > 257 ? 257 : ix;
    iy = iy < -50 ? -50 : iy > 429 ? 429 : iy;
    if (f > 0 && (std::labs(ix - px) > 4 || std::labs(iy - py) > 4))
      fail("the lens moves more than 4 pixels in a frame");
    put16(&b, ix);
    put16(&b, iy);
    px = ix, py = iy;
  }
  return b;
}

// ---------------------------------------------------------------------------------------------
// Rotozoomer
// ---------------------------------------------------------------------------------------------

// Texels per screen column at frame a: 2 at the start, in to 0.9 at the near stop, out again.
// The stop keeps about one texel to a cell of the 160 x 100 grid: the picture's own pixels,
// turned, rather than blocks of them blown up.
static float roto_zoom(float a) {
  constexpr float kNear = 0.9f;
  if (a < 760) return 2047.0f / 1024 + (kNear - 2047.0f / 1024) * smoothstep(a / 760);
  if (a < 1000) return kNear - 0.03f * std::sin((a - 760) / 240 * kPi);
  if (a < 1550) return kNear + (1.9f - kNear) * smoothstep((a - 1000) / 550);
  return 1.9f + 1.5f * smoothstep((a - 1550) / 450);
}

// Turn per frame (radians): a gentle sway that eases into a slow steady turn through the stop
// (some 60 degrees, so the close-up never stands dead still), then spin-up.
static float roto_spin(float a) {
  constexpr float kStopTurn = 0.004f;
  float sway = 0.0045f * std::sin(a / 760 * kPi) + kStopTurn * smoothstep(a / 760);
  float spin = 0.05f * smoothstep((a - 950) / 900) * smoothstep((a - 950) / 900);
  return a < 760 ? sway : spin + kStopTurn;
}

Bytes plan_roto_path() {
  Bytes b;
  float angle = 0;
  // The screen's centre (column 80, row 50 of the 160 x 100 grid) looks at texel (cx, cy).
  const float kStartX = -30 + 81 * 2047.0f / 1024, kStartY = 3 + 51 * 1.2f * 2047.0f / 1024;
  const float kWindowX = 128, kWindowY = 132;  // the window's rosette on the texture
  for (int a = 0; a < kRotoFrames; a++) {
    float fa = static_cast<float>(a);
    if (a > 0) angle += roto_spin(fa);
    float z = roto_zoom(fa);
    // Towards the window while zooming in; a slow drift along the floor while spinning out.
    float in = smoothstep(fa / 700);
    float cx = kStartX + (kWindowX - kStartX) * in, cy = kStartY + (kWindowY - kStartY) * in;
    float out = smoothstep((fa - 1000) / 1000);
    cx += 60 * out * out * std::sin(fa / 500);
    cy += 420 * out * out;
    float zc = z * std::cos(angle), zs = z * std::sin(angle);
    long p3 = std::lround(zc * 1024), p2 = std::lround(-zs * 1024);
    // Column k, row n of the grid reads texel (p0 + (k+1) gx + (n+1) rx, p1 + ...).
    float gx = static_cast<float>(p3) / 1024, gy = static_cast<float>(-p2) / 1024;
    float rx = static_cast<float>(p2) * 1.2f / 1024, ry = static_cast<float>(p3) * 1.2f / 1024;
    long p0 = std::lround(cx - 81 * gx - 51 * rx), p1 = std::lround(cy - 81 * gy - 51 * ry);
    if (a == 0) p0 = -30, p1 = 3, p2 = 0, p3 = 2047;
    put16(&b, p0);
    put16(&b, p1);
    put16(&b, p2);
    put16(&b, p3);
  }
  return b;
}

}  // namespace forge::lens_rotozoom
