// picture.cpp -- the lattice scroller's picture: a steel drum with brass rims under a night
// sky, mirrored faintly in a dark floor; and the palette, whose top entries are the text inks.
#include <cmath>
#include <vector>

#include "tools/forge/lattice_scroller/lattice_scroller.h"
#include "tools/forge/paint/raster.h"

namespace forge::lattice_scroller {

namespace {

using paint::hex;
using paint::mix;
using paint::Rgb;

constexpr float kRim = 2.2f;  // rim height beyond the band, in slat rows

// Unit vectors of the light (upper left, in front) and the half-way vector to the viewer.
struct Light {
  float lx, lz, hx, hz;
};
Light make_light() {
  float lx = -0.55f, ly = 0.45f, lz = 0.7f, n = std::sqrt(lx * lx + ly * ly + lz * lz);
  lx /= n, lz /= n, ly /= n;
  float hx = lx, hy = ly, hz = lz + 1, m = std::sqrt(hx * hx + hy * hy + hz * hz);
  return {lx, lz, hx / m, hz / m};
}

// The night sky: deep blue to violet, a faint haze and stars.
Rgb sky(int x, int y) {
  float t = static_cast<float>(y) / kHeight;
  Rgb c = mix(hex(0x04030f), hex(0x1c1034), t);
  float haze = paint::noise2(static_cast<float>(x) / 40, static_cast<float>(y) / 18, 8, 71);
  c = c + hex(0x2a1848) * (0.35f * haze * haze);
  float star = paint::hash01(x, y, 977);
  if (star > 0.994f) c = c + hex(0xc8d0ff) * ((star - 0.994f) / 0.006f);
  return c;
}

// The drum at slat coordinate v (any value; the band is 0..34) and angle theta; alpha 0 off it.
bool drum(int x, int y, Rgb* out) {
  float theta, u, v;
  if (!paint::clamp01(1) || !drum_point(x, y, &theta, &u, &v)) return false;
  const Light L = make_light();
  float nx = std::sin(theta), nz = std::cos(theta);
  float diffuse = std::fmax(0.0f, nx * L.lx + nz * L.lz);
  float highlight = std::pow(std::fmax(0.0f, nx * L.hx + nz * L.hz), 28.0f);
  float back = std::pow(std::fmax(0.0f, nx), 3.0f);  // a warm light from behind on the right
  if (v >= 0 && v < kRows) {
    bool slat = v - std::floor(v) < kSlat;
    float streak = paint::noise2(u / 30, v * 5, 64, 5);       // brushed along the slats
    float seam = std::fabs(std::fmod(u + 1200, 24.0f) - 12);  // panel joints between rivets
    Rgb base = hex(0x34415e) * (0.8f + 0.35f * streak) * (1 - 0.12f * v / kRows);
    Rgb c = base * (0.16f + 0.95f * diffuse) + hex(0x9fb6e6) * (0.55f * highlight) +
            hex(0x6a3050) * (0.45f * back);
    if (seam > 11.2f) c = c * 0.55f;
    *out = slat ? c : c * 0.33f;
    return true;
  }
  float w = v < 0 ? -v : v - kRows;  // into the rim, 0 at the band
  if (w >= kRim) return false;
  float bevel = 1 - std::fabs(w / kRim * 2 - 1);  // bright along the rim's middle
  Rgb brass = hex(0x9a7434) * (0.25f + 0.9f * diffuse) * (0.55f + 0.6f * bevel) +
              hex(0xffecc0) * (0.8f * highlight * bevel) + hex(0x804030) * (0.5f * back * bevel);
  float rivet = std::fmod(u, 24.0f) - 12, rv = (w - kRim / 2) * 6;
  if (rivet * rivet + rv * rv < 9) brass = brass * 1.35f + hex(0x302010);
  *out = brass;
  return true;
}

// The drum's top face, seen from above: dark polished metal with a ring of light.
bool cap(int x, int y, Rgb* out) {
  float theta, u, v;
  if (!drum_point(x, y, &theta, &u, &v)) return false;
  const float edge = std::asin((kWidth - kCentreX) / kRadius);
  float front = kBandTop - kRim * kPitch;  // rim top at the sides
  float centre_y = front - kSag * std::cos(edge);
  float dy = static_cast<float>(y) + 0.5f - centre_y, dx = std::sin(theta);
  float e = dx * dx + (dy / kSag) * (dy / kSag);  // 1 on the cap's rim
  if (e >= 1 || v >= -kRim) return false;
  float r = std::sqrt(e);
  float groove = std::exp(-std::pow((r - 0.62f) * 30, 2.0f));
  float lip = std::exp(-std::pow((r - 0.97f) * 40, 2.0f)) * (dy > 0 ? 1.0f : 0.45f);
  float sheen = std::exp(-std::pow((r - 0.8f) * 7, 2.0f)) * (0.6f - 0.5f * dx);
  *out = (mix(hex(0x0c0f1e), hex(0x262e48), 1 - e) + hex(0x7c8cc0) * (0.35f * sheen)) *
             (1 - 0.6f * groove) +
         hex(0xb0c0f0) * (0.55f * lip);
  return true;
}

// The whole picture at a pixel, floor reflection included.
Rgb paint(int x, int y) {
  Rgb c;
  if (drum(x, y, &c) || cap(x, y, &c)) return c;
  float theta, u, v;
  if (drum_point(x, y, &theta, &u, &v) && v > kRows) {  // the floor, mirroring the drum
    float bottom = kRows + kRim;
    float mirror_v = 2 * bottom - v, depth = v - bottom;
    Rgb floor = mix(hex(0x0a0816), hex(0x140e22), paint::clamp01(depth / 16));
    int my = static_cast<int>(std::lround(y - 2 * depth * kPitch));
    Rgb seen;
    if (mirror_v > 0 && my >= 0 && drum(x, my, &seen))
      floor = floor + seen * (0.28f * std::exp(-depth / 5));
    return floor;
  }
  return sky(x, y);
}

}  // namespace

void paint_background(Bytes* picture, Bytes* palette) {
  std::vector<Rgb> image(kWidth * kHeight);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) image[static_cast<size_t>(y * kWidth + x)] = paint(x, y);
  std::vector<Rgb> colours = paint::choose_palette(image, kPictureColours, 12);
  std::vector<Rgb> pal(256, Rgb{0, 0, 0});
  for (int i = 0; i < kPictureColours; i++)
    pal[static_cast<size_t>(1 + i)] = colours[static_cast<size_t>(i)];

  picture->assign(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      Rgb c = image[static_cast<size_t>(y * kWidth + x)];
      float d = paint::bayer4(x, y) / 40;
      c = {c.r + d, c.g + d, c.b + d};
      (*picture)[static_cast<size_t>(y * kWidth + x)] =
          static_cast<uint8_t>(1 + paint::nearest(colours, c, 0));
    }

  // Chrome: sky blue to white at the horizon line, dark earth, then up to a warm glow.
  for (int r = 0; r < kChromeCount; r++) {
    float t = (static_cast<float>(r) - 1) / 17;
    Rgb c = t < 0.5f ? mix(hex(0x3a78e0), hex(0xf4f8ff), t / 0.5f)
                     : mix(hex(0x4a2a18), hex(0xffe4a8), (t - 0.5f) / 0.5f);
    pal[static_cast<size_t>(kChromeFirst + r)] = c;
  }
  for (int r = 0; r < kGoldCount; r++)
    pal[static_cast<size_t>(kGoldFirst + r)] =
        mix(hex(0xfff2b8), hex(0xc86414), static_cast<float>(r) / (kGoldCount - 1));
  pal[kOutline] = hex(0x06040c);
  pal[kOutlineDeep] = hex(0x000000);

  palette->clear();
  for (const Rgb& c : pal) {
    palette->push_back(paint::six_bit(c.r));
    palette->push_back(paint::six_bit(c.g));
    palette->push_back(paint::six_bit(c.b));
  }
}

}  // namespace forge::lattice_scroller
