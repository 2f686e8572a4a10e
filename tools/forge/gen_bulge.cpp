// gen_bulge.cpp -- row 14's stretch_picture: a tall lava lamp, chrome cap and base, its glass
// full of glowing wax, in a white-edged frame on a dusky wall -- a soft thing that looks right
// squeezed, stretched and bulged. 320 x 400 run-length picture; only pixels 70..253 of each
// row are shown (185 pixels with the white edge the part adds); entries 64 and 65 white.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/paint/picture.h"
#include "tools/forge/paint/raster.h"

namespace forge {

namespace {

using paint::clamp01;
using paint::hash01;
using paint::hex;
using paint::mix;
using paint::Rgb;
using paint::smooth;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kW = 320, kH = 400;
constexpr int kFirst = 70, kShown = 184;  // picture pixels 70..253; the part adds the 185th
constexpr int kColours = 250;             // chosen colours, in entries 1..63 and 66..252
// Geometry in square units: a pixel is two units wide, one row is one unit.
constexpr float kCentre = 185.0f;  // units from the left of the shown area

// ---------------------------------------------------------------------------------------------
// The lamp: a body of revolution
// ---------------------------------------------------------------------------------------------

enum Part { kNone, kCap, kGlass, kBase };

struct Profile {
  float radius, slope;  // radius in units at row y, and d radius / d y
  Part part;
};

float lerp(float a, float b, float t) { return a + (b - a) * t; }

Profile profile(float y) {
  if (y >= 34 && y < 96) {  // the cap: a short cone, rounded at its top
    float t = (y - 34) / 62;
    float r = lerp(30, 52, t);
    if (y < 40) r *= std::sqrt(clamp01((y - 33) / 7));
    return {r, 22.0f / 62, kCap};
  }
  if (y >= 96 && y < 292) {  // the glass: widening downwards, drawn in at its foot
    float t = (y - 96) / 196;
    float r = lerp(44, 84, t) - 26 * smooth(0.86f, 1.0f, t);
    return {r, 40.0f / 196, kGlass};
  }
  if (y >= 292 && y < 374) {  // the base: a cone flaring to the floor
    float t = (y - 292) / 82;
    float r = lerp(54, 96, t * t * 0.6f + t * 0.4f);
    if (y > 368) r -= 3 * (y - 368) / 6;
    return {r, 42.0f / 82, kBase};
  }
  return {0, 0, kNone};
}

// Light comes from the upper left; the eye looks along +z.
Rgb chrome(float nx, float ny, float nz, Rgb tint) {
  // A studio reflection: bright window band, dark floor, warm lamp glow below.
  float ry = ny * 2 * nz;  // reflected ray's height, roughly
  float rx = nx;
  Rgb env = mix(hex(0x0c0a18), hex(0x8a7ac0), smooth(-0.6f, 0.3f, -ry));
  env = env + hex(0xffffff) * (0.9f * smooth(0.55f, 0.72f, -rx) * (1 - smooth(0.8f, 0.95f, -rx)));
  env = env + hex(0xff7a40) * (0.5f * smooth(0.2f, 0.9f, ry));
  float highlight = std::pow(clamp01(-0.6f * nx - 0.3f * ny + 0.74f * nz), 24.0f);
  Rgb c = Rgb{env.r * tint.r, env.g * tint.g, env.b * tint.b} + hex(0xffffff) * highlight;
  return c;
}

// The wax: soft blobs rising in the glass, as a metaball field.
struct Blob {
  float x, y, r;
};
const Blob kBlobs[] = {{-8, 132, 24}, {16, 106, 9},   {20, 172, 10}, {-4, 208, 32}, {6, 242, 14},
                       {-30, 226, 8}, {-18, 286, 34}, {20, 288, 32}, {2, 266, 18},  {34, 250, 9}};

float wax_field(float u, float y) {
  float f = 0;
  for (const Blob& b : kBlobs) {
    float dx = (u - b.x) / b.r, dy = (y - b.y) / (b.r * 1.1f);
    float q = std::max(0.0f, 1 - (dx * dx + dy * dy) / 2.2f);
    f += q * q;
  }
  return f;
}

Rgb wall(float u, float y) {
  float fy = y / kH;
  Rgb c = mix(hex(0x1c1230), hex(0x0a0814), smooth(0.0f, 1.0f, fy));
  // The lamp's warm light on the wall behind it.
  float d = std::sqrt(u * u * 0.7f + (y - 200) * (y - 200)) / 200;
  c = c + hex(0x6a2a40) * (0.55f * std::exp(-d * d * 3));
  // A floor for it to stand on.
  if (y > 372) c = mix(hex(0x241a2a), hex(0x0c0a12), smooth(372.0f, 400.0f, y));
  // A faint pattern on the wall.
  float stripe = 0.5f + 0.5f * std::sin(u * 0.22f + 3 * std::sin(y * 0.03f));
  return c * (0.92f + 0.1f * stripe);
}

Rgb shade(float u, float y) {
  Profile p = profile(y);
  float shadow_u = u - 14;  // the lamp's shadow on the wall, offset to the right
  Rgb back = wall(u, y);
  Profile ps = profile(y - 8);
  if (ps.part != kNone && std::fabs(shadow_u) < ps.radius && y < 372)
    back = back * (0.55f + 0.45f * smooth(0.7f, 1.0f, std::fabs(shadow_u) / ps.radius));
  if (p.part == kNone || std::fabs(u) >= p.radius) {
    // A soft contact shadow on the floor.
    if (y > 368 && y < 382 && std::fabs(u) < 110)
      back = back * (0.5f + 0.5f * smooth(60, 110, std::fabs(u)));
    return back;
  }
  float nx = u / p.radius;
  float nz = std::sqrt(std::max(0.0f, 1 - nx * nx));
  float ny = -p.slope * nz;
  float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= nl, ny /= nl, nz /= nl;
  if (p.part == kCap) return chrome(nx, ny, nz, hex(0xd8b070));
  if (p.part == kBase) {
    Rgb c = chrome(nx, ny, nz, hex(0xc05030));
    // A ring of holes letting the bulb's light out.
    if (y > 300 && y < 312) {
      float a = std::asin(clamp01(std::fabs(nx))) * (nx < 0 ? -1 : 1);
      if (std::fmod(a * 9 + 20, 1.0f) < 0.45f)
        c = mix(hex(0xffb040), hex(0xff5020), (y - 300) / 12);
    }
    return c;
  }
  // The glass: liquid, wax, then the glass's own reflections.
  float depth = nz;
  float glow = smooth(96.0f, 292.0f, y);
  Rgb liquid = mix(hex(0x2a0f4a), hex(0x8a1e5a), glow * 0.8f) * (0.5f + 0.5f * depth);
  float f = wax_field(u, y);
  Rgb c = liquid;
  constexpr float kEdge = 0.3f;
  if (f > kEdge) {
    float e = 0.6f, fx = (wax_field(u + e, y) - wax_field(u - e, y)) / (2 * e);
    float fy = (wax_field(u, y + e) - wax_field(u, y - e)) / (2 * e);
    float g = std::sqrt(fx * fx + fy * fy) + 1e-4f;
    float inner = clamp01((f - kEdge) * 2.5f);
    float lit = clamp01(0.5f + 0.5f * (fy / g) * (1 - inner * 0.5f));  // lit from the bulb below
    Rgb wax = mix(hex(0xff3a20), hex(0xffd050), 0.35f * lit + 0.65f * inner * glow);
    wax = wax * (0.55f + 0.45f * lit) * (0.7f + 0.3f * depth);
    c = mix(liquid, wax, smooth(kEdge, kEdge + 0.04f, f));
  }
  // Fresnel rim and a window highlight down the left of the glass.
  float rim = std::pow(1 - nz, 3.0f);
  c = mix(c, hex(0xb89ad8), 0.55f * rim);
  float band = smooth(-0.62f, -0.55f, nx) * (1 - smooth(-0.45f, -0.38f, nx));
  c = c + hex(0xffffff) * (0.55f * band);
  c = c + hex(0xffffff) * (0.25f * std::pow(clamp01(1 - std::fabs(nx - 0.5f) * 12), 2.0f));
  return c;
}

}  // namespace

// The lava lamp as a run-length picture (bulge_stretch_picture.bin; the credit screens show it
// too).
Bytes paint_stretch_picture() {
  // Four samples a pixel, then the image in float colours.
  std::vector<Rgb> image(static_cast<size_t>(kShown * kH));
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kShown; x++) {
      Rgb sum{0, 0, 0};
      for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++) {
          float u = (static_cast<float>(x) + 0.25f + 0.5f * i) * 2 - kCentre;
          float v = static_cast<float>(y) + 0.25f + 0.5f * j;
          sum = sum + shade(u, v);
        }
      image[static_cast<size_t>(y * kShown + x)] = sum * 0.25f;
    }
  std::vector<Rgb> chosen = paint::choose_palette(image, kColours, 10);
  // Palette: 0 black, chosen colours in 1..63 and 66..252, 64 and 65 white, the rest black.
  std::vector<Rgb> pal(256, Rgb{0, 0, 0});
  std::vector<int> entry_of(chosen.size());
  for (size_t k = 0, e = 1; k < chosen.size(); k++, e++) {
    if (e == 64) e = 66;
    pal[e] = chosen[k];
    entry_of[k] = static_cast<int>(e);
  }
  pal[64] = pal[65] = Rgb{1, 1, 1};
  std::vector<uint8_t> pixels(static_cast<size_t>(kW * kH), 0);
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kShown; x++) {
      Rgb c = image[static_cast<size_t>(y * kShown + x)];
      uint8_t v = static_cast<uint8_t>(
          entry_of[static_cast<size_t>(paint::nearest_dithered(chosen, c, x, y, 0.02f))]);
      // The frame: white at the left, top and bottom (the part adds the right edge).
      if (x == 0 || y == 0 || y == kH - 1) v = 65;
      pixels[static_cast<size_t>(y * kW + kFirst + x)] = v;
    }
  uint8_t palette[768];
  paint::six_bit_palette(pal, palette);
  return paint::code_picture(pixels.data(), kW, kH, palette, 256);
}

// Writes bulge_stretch_picture.bin.
void gen_bulge() { write_file("bulge_stretch_picture.bin", paint_stretch_picture()); }

}  // namespace forge
