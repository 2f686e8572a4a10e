// hall.cpp -- the row 9 picture: a pillared hall of stone in one-point perspective, its floor a
// chequer of ivory and green marble, its ceiling coffered, lit by a round rose window at the
// far end whose light falls down the hall and glints in the floor. Every line of the hall runs
// to the window, the picture's focal point. Ray-cast with 3 x 3 samples a pixel, cut to 64
// colours of copper, gold, ivory and verdigris.
#include <cmath>
#include <vector>

#include "tools/forge/lens_rotozoom/lens_rotozoom.h"
#include "tools/forge/paint/raster.h"

namespace forge::lens_rotozoom {

using paint::bayer4;
using paint::clamp01;
using paint::hex;
using paint::mix;
using paint::noise2;
using paint::Rgb;
using paint::smooth;

// ---------------------------------------------------------------------------------------------
// Constants: the hall in metres, the camera at (0, kEye, 0) looking down +z
// ---------------------------------------------------------------------------------------------

constexpr float kFloor = -1.0f, kCeiling = 1.9f, kWall = 2.5f, kBack = 12.0f, kEye = 0.1f;
constexpr float kFocal = 160.0f, kAspect = 1.2f;
constexpr float kWindowR = 1.45f;
constexpr float kColumnX = 1.9f, kColumnR = 0.23f, kColumnZ0 = 2.6f, kColumnStep = 2.3f;
constexpr int kColumns = 6;
constexpr int kSamples = 3, kColours = 64;

struct V3 {
  float x, y, z;
};

// ---------------------------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------------------------

// The light of the window at (x, y) on the back wall, or -1 outside the glass (on the tracery).
static float window_glass(float x, float y) {
  float dy = y - kEye, r = std::sqrt(x * x + dy * dy);
  if (r > kWindowR) return -1;
  float a = std::atan2(dy, x);
  // Outer frame, a ring of twelve lights, an inner ring and a quatrefoil heart.
  if (r > kWindowR - 0.13f) return -1;
  if (std::fabs(r - 0.6f) < 0.06f || std::fabs(r - 0.24f) < 0.05f) return -1;
  float spokes = std::fabs(std::sin(a * 6)) * r;  // distance-like to the twelve mullions
  if (r > 0.6f && spokes < 0.09f) return -1;
  if (r > 0.24f && r < 0.6f && std::fabs(std::sin(a * 3)) * r < 0.06f) return -1;
  // Hot in the middle, cooler to the rim, each light a little brighter at its centre.
  return 1.0f - 0.5f * r / kWindowR + 0.15f * std::cos(a * 12);
}

static Rgb window_colour(float light) {
  return mix(hex(0xffa848), hex(0xffffff), clamp01(light)) * 1.15f;
}

// Light falling from the window onto a point, with a facing term n.l.
static float window_light(V3 p, V3 n) {
  V3 l = {-p.x, kEye - p.y, kBack - p.z};
  float d = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  float facing = (l.x * n.x + l.y * n.y + l.z * n.z) / d;
  return clamp01(facing) * 16.0f / (d + 1.0f);
}

// Ashlar: courses of blocks with staggered joints; 0 in a joint, 1 on a block face.
static float ashlar(float u, float v, float course, float block) {
  float row = std::floor(v / course);
  float fv = v / course - row;
  float fu = u / block + (static_cast<int>(row) & 1) * 0.5f;
  fu -= std::floor(fu);
  float joint = std::fmin(std::fmin(fv, 1 - fv) * course, std::fmin(fu, 1 - fu) * block);
  return smooth(0.006f, 0.02f, joint);
}

static Rgb stone(float u, float v, float course, float block) {
  float grain = noise2(u * 9, v * 9, 4096, 31) * 0.5f + noise2(u * 31, v * 31, 4096, 37) * 0.5f;
  Rgb c = mix(hex(0x8a7458), hex(0xc9b08a), grain);
  return mix(hex(0x2a2018), c, ashlar(u, v, course, block));
}

// The floor at (x, z): ivory and verdigris marble, veined, in 0.7 m squares.
static Rgb marble(float x, float z) {
  const float tile = 0.7f;
  int i = static_cast<int>(std::floor(x / tile)), k = static_cast<int>(std::floor(z / tile));
  bool light = ((i + k) & 1) == 0;
  float vein =
      std::fabs(noise2(x * 2.3f + z * 0.7f, z * 1.9f - x * 0.4f, 4096, light ? 11 : 13) - 0.5f);
  float v = smooth(0.0f, 0.08f, vein);
  Rgb c = light ? mix(hex(0xb8a27e), hex(0xf4ead2), v) : mix(hex(0x0e2e2c), hex(0x2f6a62), v);
  float fx = x / tile - i, fz = z / tile - k;
  float seam = std::fmin(std::fmin(fx, 1 - fx), std::fmin(fz, 1 - fz)) * tile;
  return mix(hex(0x1a140e), c, smooth(0.004f, 0.014f, seam));
}

// ---------------------------------------------------------------------------------------------
// Ray casting
// ---------------------------------------------------------------------------------------------

// The first column hit by the ray o + t d, if nearer than t_max: its t and surface normal.
static bool hit_column(V3 o, V3 d, float t_max, float* t_hit, V3* n, float* cy) {
  bool hit = false;
  for (int side = -1; side <= 1; side += 2)
    for (int c = 0; c < kColumns; c++) {
      float cx = side * kColumnX, cz = kColumnZ0 + kColumnStep * c;
      float ox = o.x - cx, oz = o.z - cz;
      float a = d.x * d.x + d.z * d.z, b = 2 * (ox * d.x + oz * d.z);
      float q = ox * ox + oz * oz - kColumnR * kColumnR;
      float disc = b * b - 4 * a * q;
      if (disc < 0) continue;
      float t = (-b - std::sqrt(disc)) / (2 * a);
      if (t <= 0 || t >= t_max) continue;
      t_max = t, *t_hit = t, hit = true;
      V3 p = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
      *n = {(p.x - cx) / kColumnR, 0, (p.z - cz) / kColumnR};
      *cy = p.y;
    }
  return hit;
}

// The reflected rose window seen in the polished floor from p along direction d.
static Rgb floor_glint(V3 p, V3 d) {
  if (d.z <= 0) return {0, 0, 0};
  V3 r = {d.x, -d.y, d.z};
  float t = (kBack - p.z) / r.z;
  float x = p.x + t * r.x, y = p.y + t * r.y;
  float g = window_glass(x, y);
  return g < 0 ? Rgb{0, 0, 0} : window_colour(g) * 0.33f;
}

static Rgb trace(V3 d) {
  V3 o = {0, kEye, 0};
  // Nearest of the planes.
  float t = 1e9f;
  int what = 0;  // 1 floor, 2 ceiling, 3 wall, 4 back
  auto plane = [&](float tt, int w) {
    if (tt > 0 && tt < t) t = tt, what = w;
  };
  if (d.y < 0) plane((kFloor - o.y) / d.y, 1);
  if (d.y > 0) plane((kCeiling - o.y) / d.y, 2);
  if (d.x != 0) plane(((d.x > 0 ? kWall : -kWall) - o.x) / d.x, 3);
  plane((kBack - o.z) / d.z, 4);
  float tc;
  V3 n;
  float cy;
  Rgb c;
  V3 p;
  if (hit_column(o, d, t, &tc, &n, &cy)) {
    p = {o.x + tc * d.x, o.y + tc * d.y, o.z + tc * d.z};
    float a = std::atan2(n.z, n.x);
    float flute = 0.75f + 0.25f * std::cos(a * 20);
    Rgb copper = mix(hex(0x5a2c16), hex(0xd08a4a), flute);
    bool band = cy > kCeiling - 0.42f || cy < kFloor + 0.2f ||
                std::fabs(cy - (kCeiling - 0.5f)) < 0.025f ||
                std::fabs(cy - (kFloor + 0.26f)) < 0.02f;
    if (band) copper = mix(hex(0x6e5a2a), hex(0xf2d27a), 0.35f + 0.5f * flute);
    float lit = window_light(p, n) * 1.1f + 0.28f;
    // A cool sheen on the side away from the light.
    float rim = clamp01(std::fabs(n.x) - 0.6f) * 0.25f;
    c = copper * (lit + 0.3f * clamp01(-n.z)) + hex(0x3c8c84) * rim;
  } else {
    p = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
    switch (what) {
      case 1: {
        Rgb m = marble(p.x, p.z);
        c = m * (window_light(p, {0, 1, 0}) * 1.1f + 0.3f) + floor_glint(p, d);
        break;
      }
      case 2: {
        float u = p.x / 0.83f, v = p.z / 0.83f;
        float fu = u - std::floor(u), fv = v - std::floor(v);
        float rib = std::fmin(std::fmin(fu, 1 - fu), std::fmin(fv, 1 - fv));
        float deep = smooth(0.08f, 0.2f, rib);
        Rgb coffer = mix(hex(0x6a4a2a), hex(0x183a3a), deep);
        if (rib > 0.3f && rib < 0.33f) coffer = hex(0xc8a050);  // gilt fillet
        c = coffer * (window_light(p, {0, -1, 0}) * 1.6f + 0.35f);
        break;
      }
      case 3: {
        Rgb s = stone(p.z, p.y, 0.32f, 0.75f);
        c = s * (window_light(p, {p.x > 0 ? -1.0f : 1.0f, 0, 0}) * 1.2f + 0.3f);
        break;
      }
      default: {
        float g = window_glass(p.x, p.y);
        if (g >= 0) {
          c = window_colour(g);
        } else {
          float r = std::sqrt(p.x * p.x + (p.y - kEye) * (p.y - kEye));
          Rgb s = r < kWindowR + 0.01f ? hex(0x24160c) : stone(p.x, p.y, 0.32f, 0.75f);
          float glow = 0.55f / (1 + 2 * (r - kWindowR) * (r - kWindowR)) + 0.2f;
          c = s * glow;
        }
      }
    }
  }
  // Light in the air: a halo round the window with its rays, fading down the hall.
  float sx = d.x / d.z, sy = d.y / d.z - kEye / kBack;
  float ang = std::sqrt(sx * sx + sy * sy) * kBack;  // metres from the window centre, on its plane
  float ray = 0.55f + 0.45f * std::pow(std::fabs(std::cos(std::atan2(sy, sx) * 6)), 6.0f);
  float halo = 0.16f * ray / (1 + 0.5f * ang * ang) * smooth(kWindowR * 0.9f, kWindowR * 1.4f, ang);
  c = c + hex(0xffc070) * halo;
  // Darker towards the frame.
  float vx = d.x / 1.0f, vy = d.y / 0.75f;
  float vignette = 1 - 0.4f * smooth(0.45f, 1.1f, std::sqrt(vx * vx + vy * vy));
  return c * vignette;
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

Bytes paint_hall() {
  std::vector<Rgb> image(static_cast<size_t>(kWidth * kHeight));
  for (int py = 0; py < kHeight; py++)
    for (int px = 0; px < kWidth; px++) {
      Rgb sum = {0, 0, 0};
      for (int sy = 0; sy < kSamples; sy++)
        for (int sx = 0; sx < kSamples; sx++) {
          float x = px + (sx + 0.5f) / kSamples - 160, y = 100 - (py + (sy + 0.5f) / kSamples);
          sum = sum + trace({x / kFocal, y * kAspect / kFocal, 1});
        }
      Rgb c = sum * (1.0f / (kSamples * kSamples));
      image[static_cast<size_t>(py * kWidth + px)] = {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
    }
  std::vector<Rgb> palette = paint::choose_palette(image, kColours, 12);
  Bytes out(16 + 768 + kWidth * kHeight, 0);
  const char kSignature[4] = {'H', 'A', 'L', 'L'};
  for (int i = 0; i < 4; i++) out[static_cast<size_t>(i)] = static_cast<uint8_t>(kSignature[i]);
  out[4] = kWidth & 255, out[5] = kWidth >> 8, out[6] = kHeight, out[7] = 0;
  for (int i = 0; i < kColours; i++) {
    out[16 + 3 * static_cast<size_t>(i)] = paint::six_bit(palette[static_cast<size_t>(i)].r);
    out[17 + 3 * static_cast<size_t>(i)] = paint::six_bit(palette[static_cast<size_t>(i)].g);
    out[18 + 3 * static_cast<size_t>(i)] = paint::six_bit(palette[static_cast<size_t>(i)].b);
  }
  for (int py = 0; py < kHeight; py++)
    for (int px = 0; px < kWidth; px++) {
      Rgb c = image[static_cast<size_t>(py * kWidth + px)];
      float dither = bayer4(px, py) * 0.03f;
      c = {c.r + dither, c.g + dither, c.b + dither};
      out[784 + static_cast<size_t>(py * kWidth + px)] =
          static_cast<uint8_t>(paint::nearest(palette, c, 0));
    }
  return out;
}

}  // namespace forge::lens_rotozoom
