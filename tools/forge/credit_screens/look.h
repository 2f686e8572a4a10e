// look.h -- small tools of the credit pictures' painters: vectors, a ray marcher over signed
// distances, a 160 x 100 float image with supersampling, and the cut to an indexed picture.
#pragma once
#include <cmath>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/paint/raster.h"

namespace forge::credit_screens {

using paint::Rgb;

constexpr int kPicW = 160, kPicH = 100;

// ---------------------------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------------------------

struct V3 {
  float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalize(V3 a) { return a * (1.0f / length(a)); }
inline V3 abs3(V3 a) { return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}; }
// Rotation about y by a, then about x by b.
inline V3 rotate(V3 p, float a, float b) {
  float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  V3 q{ca * p.x + sa * p.z, p.y, -sa * p.x + ca * p.z};
  return {q.x, cb * q.y - sb * q.z, sb * q.y + cb * q.z};
}

// ---------------------------------------------------------------------------------------------
// Signed distances
// ---------------------------------------------------------------------------------------------

inline float sd_sphere(V3 p, float r) { return length(p) - r; }
inline float sd_box(V3 p, V3 half) {
  V3 q = abs3(p) - half;
  V3 outside{std::fmax(q.x, 0.0f), std::fmax(q.y, 0.0f), std::fmax(q.z, 0.0f)};
  return length(outside) + std::fmin(std::fmax(q.x, std::fmax(q.y, q.z)), 0.0f);
}
inline float sd_torus(V3 p, float major, float minor) {
  float q = std::sqrt(p.x * p.x + p.z * p.z) - major;
  return std::sqrt(q * q + p.y * p.y) - minor;
}
// A crystal: a hexagonal prism of radius r and half height h with six-sided points of height
// tip above and below (a lower bound of the distance: the planes' maximum).
inline float sd_crystal(V3 p, float r, float h, float tip) {
  float d = std::fabs(p.y) - h - tip;
  for (int k = 0; k < 6; k++) {
    float a = static_cast<float>(k) * 1.0471976f;
    float side = std::cos(a) * p.x + std::sin(a) * p.z;
    d = std::fmax(d, side - r);
    // The point's facets: slanted planes through the prism's rim and the tip.
    float n = tip / std::sqrt(tip * tip + r * r), m = r / std::sqrt(tip * tip + r * r);
    d = std::fmax(d, n * side + m * (std::fabs(p.y) - h) - n * r);
  }
  return d;
}

// One hit of a ray: distance along it and the material the scene reported; t < 0: none.
struct Hit {
  float t;
  int material;
};
struct Sample {
  float d;
  int material;
};

// Marches the ray o + t dir through scene(p) -> Sample until it comes within eps or passes far.
template <class Scene>
Hit march(const Scene& scene, V3 o, V3 dir, float far, float step_scale = 1.0f) {
  float t = 0;
  for (int i = 0; i < 220 && t < far; i++) {
    Sample s = scene(o + dir * t);
    if (s.d < 0.0015f * (1 + t)) return {t, s.material};
    t += s.d * step_scale;
  }
  return {-1, -1};
}
template <class Scene>
V3 normal_at(const Scene& scene, V3 p) {
  const float e = 0.002f;
  return normalize({scene(p + V3{e, 0, 0}).d - scene(p - V3{e, 0, 0}).d,
                    scene(p + V3{0, e, 0}).d - scene(p - V3{0, e, 0}).d,
                    scene(p + V3{0, 0, e}).d - scene(p - V3{0, 0, e}).d});
}

// A pinhole camera at eye looking at target: the ray through picture point (x, y), x 0..160,
// y 0..100; fov is the half height of the view at distance 1.
struct Camera {
  V3 eye, forward, right, up;
  float fov;
  V3 ray(float x, float y) const {
    float u = (x - kPicW / 2.0f) / (kPicH / 2.0f) * fov,
          v = (kPicH / 2.0f - y) / (kPicH / 2.0f) * fov;
    return normalize(forward + right * u + up * v);
  }
};
inline Camera look_at(V3 eye, V3 target, float fov) {
  V3 f = normalize(target - eye);
  V3 r = normalize(cross(V3{0, 1, 0}, f));
  return {eye, f, r, cross(f, r), fov};
}

// ---------------------------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------------------------

using Image = std::vector<Rgb>;  // kPicW x kPicH

// Paints every pixel as the mean of 3 x 3 samples of paint(x, y).
template <class Paint>
Image render(const Paint& paint) {
  Image img(static_cast<size_t>(kPicW * kPicH));
  for (int y = 0; y < kPicH; y++)
    for (int x = 0; x < kPicW; x++) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < 3; sy++)
        for (int sx = 0; sx < 3; sx++)
          sum = sum + paint(static_cast<float>(x) + (sx + 0.5f) / 3,
                            static_cast<float>(y) + (sy + 0.5f) / 3);
      img[static_cast<size_t>(y * kPicW + x)] = sum * (1.0f / 9);
    }
  return img;
}

// Adds a soft round dot of colour c and radius r (pixels) at (x, y).
inline void splat(Image* img, float x, float y, float r, Rgb c) {
  int x0 = static_cast<int>(std::floor(x - r - 1)), x1 = static_cast<int>(std::ceil(x + r + 1));
  int y0 = static_cast<int>(std::floor(y - r - 1)), y1 = static_cast<int>(std::ceil(y + r + 1));
  for (int py = y0; py <= y1; py++)
    for (int px = x0; px <= x1; px++) {
      if (px < 0 || py < 0 || px >= kPicW || py >= kPicH) continue;
      float dx = px + 0.5f - x, dy = py + 0.5f - y;
      float k = paint::clamp01(r + 0.5f - std::sqrt(dx * dx + dy * dy));
      Rgb& o = (*img)[static_cast<size_t>(py * kPicW + px)];
      o = o + c * k;
    }
}

}  // namespace forge::credit_screens
