// portrait.cpp -- "troll.up": the old troll of the fells, head and shoulders, lit by a lantern
// from the lower left and rimmed by cold moonlight from behind on the right, against the black
// of his cave. Ray-marched from a signed distance field (head, brow, nose, ears, tusks, hair),
// cut to 120 colours without dithering where the run-length code has to stay small, and padded
// inside the format (runs of no pixels) to the size the asset store gives the file.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/forge/mirror_planes/mirror_planes.h"
#include "tools/forge/paint/picture.h"
#include "tools/forge/paint/raster.h"

namespace forge::mirror_planes {

using paint::clamp01;
using paint::hash32;
using paint::hex;
using paint::mix;
using paint::Rgb;
using paint::smooth;

// ---------------------------------------------------------------------------------------------
// Constants and vectors
// ---------------------------------------------------------------------------------------------

constexpr int kColours = 120;  // below 128: every pixel can be a one-byte literal

struct V3 {
  float x, y, z;
};
static V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
static V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
static V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
static float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static float length(V3 a) { return std::sqrt(dot(a, a)); }
static V3 normalize(V3 a) { return a * (1.0f / length(a)); }

// ---------------------------------------------------------------------------------------------
// Distance field
// ---------------------------------------------------------------------------------------------

enum Material { kSkin, kEye, kTusk, kHair, kCloak };

static float lattice(int x, int y, int z, uint32_t seed) {
  uint32_t h =
      hash32(static_cast<uint32_t>(x) * 0x8da6b343U ^ static_cast<uint32_t>(y) * 0xd8163841U ^
             static_cast<uint32_t>(z) * 0xcb1ab31fU ^ seed);
  return static_cast<float>(h >> 8) / 16777216.0f;
}
// Smooth 3D value noise, 0..1.
static float noise3(V3 p, uint32_t seed) {
  float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  float tx = p.x - fx, ty = p.y - fy, tz = p.z - fz;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  tz = tz * tz * (3 - 2 * tz);
  float v = 0;
  for (int c = 0; c < 8; c++) {
    int dx = c & 1, dy = c >> 1 & 1, dz = c >> 2;
    float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty) * (dz ? tz : 1 - tz);
    v += w * lattice(ix + dx, iy + dy, iz + dz, seed);
  }
  return v;
}

static float ellipsoid(V3 p, V3 c, V3 r) {
  V3 q = {(p.x - c.x) / r.x, (p.y - c.y) / r.y, (p.z - c.z) / r.z};
  float k = length(q);
  return (k - 1) * std::min(r.x, std::min(r.y, r.z));
}
static float sphere(V3 p, V3 c, float r) { return length(p - c) - r; }
static float capsule(V3 p, V3 a, V3 b, float ra, float rb) {
  V3 pa = p - a, ba = b - a;
  float h = clamp01(dot(pa, ba) / dot(ba, ba));
  return length(pa - ba * h) - (ra + (rb - ra) * h);
}
static float smin(float a, float b, float k) {
  float h = clamp01(0.5f + 0.5f * (b - a) / k);
  return b * (1 - h) + a * h - k * h * (1 - h);
}
static float smax(float a, float b, float k) { return -smin(-a, -b, k); }

// The troll; material out.
static float troll(V3 p, Material* m) {
  V3 s = {std::fabs(p.x), p.y, p.z};  // mirrored for the paired features
  float head = ellipsoid(p, {0, 0.18f, 0}, {0.74f, 0.70f, 0.70f});
  head = smin(head, ellipsoid(p, {0, -0.34f, 0.10f}, {0.76f, 0.44f, 0.62f}), 0.25f);
  head = smin(head, capsule(s, {0.05f, 0.22f, 0.56f}, {0.46f, 0.17f, 0.48f}, 0.13f, 0.10f), 0.12f);
  head = smin(head, sphere(s, {0.40f, -0.14f, 0.44f}, 0.24f), 0.16f);
  // The nose: a bridge and a great drooping bulb.
  float nose = capsule(p, {0, 0.16f, 0.62f}, {0, -0.10f, 0.86f}, 0.09f, 0.13f);
  nose = smin(nose, sphere(p, {0, -0.17f, 0.90f}, 0.19f), 0.10f);
  nose = smin(nose, sphere(s, {0.12f, -0.20f, 0.82f}, 0.10f), 0.06f);
  head = smin(head, nose, 0.08f);
  // Ears: long, flat, pointing up and out.
  V3 e = s - V3{0.76f, 0.12f, -0.05f};
  float ca = std::cos(0.55f), sa = std::sin(0.55f);
  V3 er = {e.x * ca - e.y * sa, e.x * sa + e.y * ca, e.z};
  float ear = ellipsoid(er, {0, 0.12f, 0}, {0.08f, 0.36f, 0.20f});
  head = smin(head, ear, 0.08f);
  // Eye sockets, the mouth's slit, the underbite's lip.
  head = smax(head, -sphere(s, {0.24f, 0.06f, 0.64f}, 0.12f), 0.05f);
  head = smax(head, -ellipsoid(p, {0, -0.44f, 0.66f}, {0.36f, 0.035f, 0.22f}), 0.03f);
  head = smin(head, capsule(s, {0.0f, -0.50f, 0.64f}, {0.30f, -0.47f, 0.56f}, 0.07f, 0.05f), 0.05f);
  // Warts.
  head = smin(head, sphere(p, {0.13f, -0.07f, 0.95f}, 0.035f), 0.02f);
  head = smin(head, sphere(p, {-0.44f, -0.22f, 0.56f}, 0.03f), 0.02f);
  head = smin(head, sphere(p, {0.33f, 0.32f, 0.55f}, 0.025f), 0.015f);
  // Skin bumps.
  head += 0.012f * (noise3(p * 14.0f, 11) - 0.5f) + 0.02f * (noise3(p * 5.0f, 13) - 0.5f);
  float best = head;
  *m = kSkin;
  // Shoulders under a cloak of fur.
  float body = ellipsoid(p, {0, -1.32f, -0.18f}, {1.45f, 0.62f, 0.75f});
  body = smin(body, capsule(p, {0, -0.6f, -0.05f}, {0, -1.1f, -0.1f}, 0.42f, 0.55f), 0.2f);
  body += 0.05f * (noise3(p * 9.0f, 17) - 0.5f);
  if (body < best) {
    best = body;
    *m = kCloak;
  }
  // Hair: a shaggy mop over the crown, down the back.
  float hair = ellipsoid(p, {0, 0.28f, -0.10f}, {0.80f, 0.72f, 0.72f});
  hair += 0.10f * (noise3({p.x * 7, p.y * 2.5f, p.z * 7}, 19) - 0.5f);
  hair = smax(hair, -(p.y - 0.30f + 0.25f * p.z), 0.05f);  // a fringe above the brow
  if (hair < best) {
    best = hair;
    *m = kHair;
  }
  // Eyes and tusks.
  float eye = sphere(s, {0.24f, 0.05f, 0.57f}, 0.085f);
  if (eye < best) {
    best = eye;
    *m = kEye;
  }
  float tusk = capsule(s, {0.20f, -0.50f, 0.66f}, {0.26f, -0.25f, 0.76f}, 0.045f, 0.008f);
  if (tusk < best) {
    best = tusk;
    *m = kTusk;
  }
  return best;
}

static float field(V3 p) {
  Material m;
  return troll(p, &m);
}

static V3 normal_at(V3 p) {
  const float h = 0.002f;
  return normalize({field(p + V3{h, 0, 0}) - field(p - V3{h, 0, 0}),
                    field(p + V3{0, h, 0}) - field(p - V3{0, h, 0}),
                    field(p + V3{0, 0, h}) - field(p - V3{0, 0, h})});
}

static float soft_shadow(V3 p, V3 l) {
  float res = 1, t = 0.02f;
  for (int i = 0; i < 40 && t < 3; i++) {
    float d = field(p + l * t);
    res = std::min(res, 10 * d / t);
    if (res < 0.01f) return 0;
    t += std::max(0.01f, d);
  }
  return clamp01(res);
}

static float occlusion(V3 p, V3 n) {
  float o = 0, w = 1;
  for (int i = 1; i <= 5; i++) {
    float h = 0.04f * static_cast<float>(i);
    o += w * (h - field(p + n * h));
    w *= 0.6f;
  }
  return clamp01(1 - 2.5f * o);
}

// ---------------------------------------------------------------------------------------------
// Shading
// ---------------------------------------------------------------------------------------------

// The cave behind him: true black (entry 0), so that the switch-off's first flash lights the
// whole cave around him and leaves his silhouette.
static Rgb background(float, float) { return Rgb{0, 0, 0}; }

static Rgb shade(V3 p, V3 dir, Material m) {
  V3 n = normal_at(p);
  V3 key = normalize({-0.55f, -0.15f, 0.80f});  // the lantern, low on the left
  V3 top = normalize({0.2f, 0.9f, 0.3f});
  V3 rim = normalize({0.85f, 0.35f, -0.45f});  // moonlight from behind, right
  float ao = occlusion(p, n);
  float dk = std::max(0.0f, dot(n, key)) * soft_shadow(p + n * 0.01f, key);
  float dt = std::max(0.0f, dot(n, top)) * 0.35f;
  float fres = std::pow(1 - std::max(0.0f, -dot(n, dir)), 3.0f);
  float dr = std::max(0.0f, dot(n, rim)) * (0.4f + 0.6f * fres);
  Rgb albedo;
  float gloss = 0;
  switch (m) {
    case kSkin: {
      float mott = noise3(p * 6.0f, 23);
      albedo = mix(hex(0x5d6b3c), hex(0x7a6a44), mott);
      albedo = mix(albedo, hex(0x8a4a3a), smooth(0.6f, 0.95f, noise3(p * 3.0f, 29)) * 0.5f);
      // The nose and the ears run redder.
      float nose = std::exp(-length(p - V3{0, -0.15f, 0.88f}) * 5.0f);
      albedo = mix(albedo, hex(0xa05a40), nose * 0.6f);
      gloss = 0.25f;
      break;
    }
    case kEye: {
      V3 s = {std::fabs(p.x), p.y, p.z};
      float slit = std::fabs(s.x - 0.24f);
      Rgb iris =
          mix(hex(0xffe070), hex(0xff8a10), clamp01(length(s - V3{0.24f, 0.05f, 0.65f}) * 14));
      return slit < 0.012f ? hex(0x100800) : iris * (0.9f + 0.3f * dk);
    }
    case kTusk:
      albedo = mix(hex(0xe8dcc0), hex(0xa09070), clamp01((-p.y - 0.25f) * 3));
      gloss = 0.5f;
      break;
    case kHair:
      albedo = mix(hex(0x3a3a30), hex(0x6e6a5a), noise3({p.x * 30, p.y * 6, p.z * 30}, 31));
      break;
    case kCloak:
      albedo = mix(hex(0x3a2818), hex(0x5e4428), noise3({p.x * 12, p.y * 20, p.z * 12}, 37));
      break;
  }
  V3 h = normalize(key - dir);
  float sp = gloss * std::pow(std::max(0.0f, dot(n, h)), 24.0f) * (dk > 0 ? 1.0f : 0.0f);
  Rgb lantern = hex(0xffb060), moon = hex(0x7aa8ff);
  Rgb c = albedo * 0.10f * ao + hex(0x203040) * (0.08f * ao);
  c = c + Rgb{albedo.r * lantern.r, albedo.g * lantern.g, albedo.b * lantern.b} * (1.5f * dk);
  c = c + albedo * (dt * ao * 0.6f);
  c = c + moon * (dr * 0.55f);
  c = c + lantern * sp;
  return c;
}

// Colour of image point (u, v): u across (-1.6..1.6), v up (-1..1).
static Rgb render(float u, float v) {
  V3 eye = {0, 0.05f, 6};
  V3 dir = normalize({u * 0.2f, v * 0.2f - 0.02f, -1});
  float t = 3.5f;
  for (int i = 0; i < 160 && t < 9; i++) {
    V3 p = eye + dir * t;
    Material m;
    float d = troll(p, &m);
    if (d < 0.0008f) return shade(p, dir, m);
    t += d * 0.8f;
  }
  return background(u, v);
}

// ---------------------------------------------------------------------------------------------
// Coding
// ---------------------------------------------------------------------------------------------

// Pads coded rows by `extra` bytes: runs of no pixels (0x80, 0) spread over the rows' ends,
// and for an odd count one literal turned into a run of one.
static Bytes pad_rows(const Bytes& rows, int32_t extra) {
  Bytes out;
  size_t at = 0;
  int32_t pairs = extra / 2;
  bool odd = extra & 1;
  for (int r = 0; r < kPortraitRows; r++) {
    int n = rows[at] | rows[at + 1] << 8;
    Bytes code(rows.begin() + static_cast<long>(at + 2),
               rows.begin() + static_cast<long>(at + 2 + n));
    at += static_cast<size_t>(n + 2);
    int32_t here = pairs / (kPortraitRows - r);
    pairs -= here;
    for (size_t i = 0; odd && i < code.size(); i += code[i] & 0x80 ? 2 : 1)
      if (code[i] < 0x80) {
        code.insert(code.begin() + static_cast<long>(i), 0x81);
        odd = false;
      }
    for (int32_t k = 0; k < here; k++) {
      code.push_back(0x80);
      code.push_back(0);
    }
    out.push_back(static_cast<uint8_t>(code.size()));
    out.push_back(static_cast<uint8_t>(code.size() >> 8));
    out.insert(out.end(), code.begin(), code.end());
  }
  if (odd) fail("troll.up: no literal to pad by one byte");
  return out;
}

Bytes paint_portrait(int32_t size) {
  std::vector<Rgb> image(static_cast<size_t>(kPortraitWidth * kPortraitRows));
  for (int y = 0; y < kPortraitRows; y++)
    for (int x = 0; x < kPortraitWidth; x++) {
      // Two samples across the double-wide pixel.
      Rgb c{0, 0, 0};
      for (int s = 0; s < 2; s++) {
        float X = static_cast<float>(2 * x + s) + 0.5f, Y = static_cast<float>(y) + 0.5f;
        c = c + render((X - 320.0f) / 200.0f, (200.0f - Y) / 200.0f) * 0.5f;
      }
      image[static_cast<size_t>(y * kPortraitWidth + x)] = c;
    }
  std::vector<Rgb> pal = paint::choose_palette(image, kColours - 1, 10);
  pal.insert(pal.begin(), Rgb{0, 0, 0});  // entry 0 black: the screen before the slide
  std::vector<uint8_t> pixels(image.size());
  for (size_t i = 0; i < image.size(); i++) {
    const Rgb& c = image[i];
    bool black = paint::six_bit(c.r) == 0 && paint::six_bit(c.g) == 0 && paint::six_bit(c.b) == 0;
    pixels[i] = static_cast<uint8_t>(black ? 0 : paint::nearest(pal, c, 0));
  }
  Bytes palette(768, 0);
  paint::six_bit_palette(pal, palette.data());
  // The picture as the coder writes it (every pixel below 128, so runs and literals only),
  // split into the header and the coded rows, which are then padded to the file's size.
  Bytes out =
      paint::code_picture(pixels.data(), kPortraitWidth, kPortraitRows, palette.data(), 256);
  size_t header = paint::code_picture(pixels.data(), kPortraitWidth, 0, palette.data(), 256).size();
  Bytes rows(out.begin() + static_cast<long>(header), out.end());
  out.resize(header);
  int32_t extra = size - static_cast<int32_t>(out.size() + rows.size());
  if (extra < 0) fail("troll.up: the picture codes longer than its file");
  Bytes padded = pad_rows(rows, extra);
  out.insert(out.end(), padded.begin(), padded.end());
  if (static_cast<int32_t>(out.size()) != size) fail("troll.up: padding missed the size");
  return out;
}

}  // namespace forge::mirror_planes
