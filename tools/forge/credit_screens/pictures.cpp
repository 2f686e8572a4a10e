// pictures.cpp -- the 21 credit pictures, 160 x 100 each: a look back over the show, one small
// picture for each screen of the part its text credits, in playing order (the intro's lake,
// the crystal, the flash, the logo, the glass bodies, the dot tunnel, the mirrored planes, the
// gratings, the troll, the landscape scroller, the lens over the hall, the rotozoomer, the
// plasma, the plasma cube, the bouncing dots, the lattice, the flight, the lava lamp, the city,
// the dawn, the end scroller). Where a part shows a picture of its own, the forge's painter of
// that picture makes it here too. Each is cut to its own 96 colours.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/forge/credit_screens/credit_screens.h"
#include "tools/forge/credit_screens/look.h"
#include "tools/forge/intro/intro.h"
#include "tools/forge/landscape_scroller/landscape_scroller.h"
#include "tools/forge/lens_rotozoom/lens_rotozoom.h"
#include "tools/forge/logo/logo.h"
#include "tools/forge/mirror_planes/mirror_planes.h"
#include "tools/forge/paint/type.h"
#include "tools/forge/picture_show/picture_show.h"

namespace forge::credit_screens {

using namespace paint;
using intro::kLandscapeWidth;
using intro::paint_landscape;
using logo::paint_logo;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kColours = 96;  // entries 0..95 of each picture's palette (the part allows 240)
constexpr int kHeaderBytes = 784, kPictureBytes = kHeaderBytes + kPicW * kPicH;
constexpr float kPi = 3.14159265f;
constexpr float kDither = 0.03f;

// ---------------------------------------------------------------------------------------------
// Pictures made elsewhere in the forge, seen small
// ---------------------------------------------------------------------------------------------

// A run-length picture (320 wide) decoded to colours.
static Image decode_big(const Bytes& pic, int* rows_out) {
  int rows = pic[4] | pic[5] << 8, header = (pic[8] | pic[9] << 8) * 16;
  Image out(static_cast<size_t>(320 * rows));
  size_t at = static_cast<size_t>(header);
  for (int r = 0; r < rows; r++) {
    int n = pic[at] | pic[at + 1] << 8, x = 0;
    for (size_t i = at + 2; i < at + 2 + static_cast<size_t>(n); i++) {
      int count = 1, v = pic[i];
      if (v & 0x80) count = v & 0x7F, v = pic[++i];
      for (int k = 0; k < count; k++, x++)
        out[static_cast<size_t>(r * 320 + x)] = {pic[16 + v * 3] / 63.0f, pic[17 + v * 3] / 63.0f,
                                                 pic[18 + v * 3] / 63.0f};
    }
    at += 2 + static_cast<size_t>(n);
  }
  *rows_out = rows;
  return out;
}

// The box mean of a w x h region of src (stride sw) starting at (x0, y0), to 160 x 100.
static Image shrink(const Image& src, int sw, float x0, float y0, float w, float h) {
  Image out(static_cast<size_t>(kPicW * kPicH));
  float fx = w / kPicW, fy = h / kPicH;
  for (int y = 0; y < kPicH; y++)
    for (int x = 0; x < kPicW; x++) {
      Rgb sum{0, 0, 0};
      int n = 0;
      for (float sy = y0 + y * fy; sy < y0 + (y + 1) * fy - 0.01f; sy += 1)
        for (float sx = x0 + x * fx; sx < x0 + (x + 1) * fx - 0.01f; sx += 1) {
          int ix = static_cast<int>(sx) % sw;
          sum = sum + src[static_cast<size_t>(static_cast<int>(sy) * sw + ix)];
          n++;
        }
      out[static_cast<size_t>(y * kPicW + x)] = sum * (1.0f / static_cast<float>(n));
    }
  return out;
}

// The intro's lake at dusk: the far shore with the city and the afterglow.
static Image lake_at_dusk() {
  Bytes indices, palette;
  paint_landscape(&indices, &palette);
  Image src(indices.size());
  for (size_t i = 0; i < indices.size(); i++)
    src[i] = {palette[indices[i] * 3] / 63.0f, palette[indices[i] * 3 + 1] / 63.0f,
              palette[indices[i] * 3 + 2] / 63.0f};
  return shrink(src, kLandscapeWidth, 280, 0, 320, 150);
}

// A 320 x 400 picture whole: 2 columns by 4 rows to a pixel keeps its shape.
static Image whole(const Bytes& pic) {
  int rows = 0;
  Image src = decode_big(pic, &rows);
  return shrink(src, 320, 0, 0, 320, static_cast<float>(rows));
}

// ---------------------------------------------------------------------------------------------
// Painted pictures
// ---------------------------------------------------------------------------------------------

// A sunset sky over the sea, for the crystal (dir: view ray).
static Rgb sunset_sky(V3 dir) {
  float h = dir.y;
  Rgb c = h < 0.05f ? mix(hex(0xffb070), hex(0xf06a60), h / 0.05f)
                    : mix(hex(0xf06a60), hex(0x2a1a5a), smooth(0.05f, 0.45f, h));
  float sun = dot(dir, normalize(V3{0.45f, 0.03f, 1}));
  c = c + hex(0xffd890) * (0.8f * std::pow(std::fmax(sun, 0.0f), 400.0f) +
                           0.35f * std::pow(std::fmax(sun, 0.0f), 12.0f));
  return c;
}

// The crystal on its pedestal with a gold ring, over a calm sea at sunset.
static Image crystal() {
  Camera cam = look_at({0, 1.6f, -6.2f}, {0, 1.25f, 0}, 0.42f);
  auto scene = [](V3 p) {
    V3 q = rotate(p - V3{0, 1.55f, 0}, 0.35f, 0.0f);
    Sample s{sd_crystal(q, 0.42f, 0.45f, 0.55f), 1};
    float ped = sd_box(p - V3{0, 0.2f, 0}, {0.75f, 0.2f, 0.75f});
    if (ped < s.d) s = {ped, 2};
    V3 r = rotate(p - V3{0, 1.5f, 0}, 0.6f, 1.1f);
    float ring = sd_torus(r, 1.05f, 0.055f);
    if (ring < s.d) s = {ring, 3};
    V3 r2 = rotate(p - V3{0, 1.5f, 0}, -0.9f, 0.7f);
    float ring2 = sd_torus(r2, 1.3f, 0.045f);
    if (ring2 < s.d) s = {ring2, 3};
    return s;
  };
  V3 light = normalize(V3{0.45f, 0.35f, 1});
  light = normalize(V3{-light.x, light.y, -light.z});  // the sun is behind: light from the front
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    Hit h = march(scene, cam.eye, dir, 30);
    if (h.t < 0) {
      if (dir.y >= 0) return sunset_sky(dir);
      // The sea: the sky mirrored, darkened, with ripples.
      float t = -cam.eye.y / dir.y;
      V3 p = cam.eye + dir * t;
      V3 m{dir.x + 0.02f * std::sin(p.z * 9 + p.x * 3), -dir.y, dir.z};
      Rgb c = sunset_sky(normalize(m)) * 0.7f + hex(0x0a1030) * 0.3f;
      return mix(c, hex(0x120c2a), smooth(3.0f, 25.0f, t) * 0.3f);
    }
    V3 p = cam.eye + dir * h.t, n = normal_at(scene, p);
    float diff = std::fmax(dot(n, light), 0.0f);
    V3 refl = dir - n * (2 * dot(dir, n));
    if (h.material == 1) {
      // Faceted glass: the sky seen through it, tinted, with bright facet edges.
      V3 bent = normalize(dir + n * 0.6f);
      Rgb c = sunset_sky(normalize(V3{bent.x, std::fabs(bent.y) + 0.05f, bent.z})) * 0.55f;
      c = c + mix(hex(0x3a6ad0), hex(0xb070f0), 0.5f + 0.5f * n.y) * (0.35f + 0.4f * diff);
      return c + sunset_sky(refl) * (0.35f * std::pow(1 - std::fabs(dot(n, dir)), 2.0f));
    }
    if (h.material == 2) return mix(hex(0x1a1430), hex(0x6a4a70), diff) + sunset_sky(refl) * 0.08f;
    return mix(hex(0x6a4010), hex(0xffd070), diff) + sunset_sky(refl) * 0.5f;
  });
}

// The flash: the gate of light at the end of a twisting octagonal tunnel.
static Image flash_gate() {
  return render([](float x, float y) {
    float dx = (x - 80) / 50.0f, dy = (y - 50) / 50.0f;
    float a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
    float oct =
        std::fmax(std::fabs(std::cos(std::fmod(a + 0.2f + 8 * kPi, kPi / 4) - kPi / 8)), 0.0f);
    float rr = r * oct / std::cos(kPi / 8);
    float depth = 0.35f / std::fmax(rr, 0.02f);
    float ring = std::fmod(depth * 1.4f + 100, 1.0f);
    float t = clamp01((depth - 0.35f) / 6.0f);
    Rgb wall = mix(mix(hex(0xf89c6c), hex(0xb44c8c), smooth(0.0f, 0.3f, t)), hex(0x1c1646),
                   smooth(0.3f, 1.0f, t));
    wall = wall * (ring < 0.12f ? 1.35f : 0.85f + 0.15f * std::sin(a * 8 + depth * 0.5f));
    float core = std::exp(-r * 9.0f), halo = std::exp(-r * 2.8f);
    float rays = std::pow(0.5f + 0.5f * std::sin(a * 12 + 0.5f), 6.0f) * std::exp(-r * 3.0f);
    Rgb c = wall + hex(0xffb47a) * (0.7f * halo) + hex(0xfff0c8) * (0.6f * rays);
    return mix(c, hex(0xfffaf0), clamp01(core * 1.6f));
  });
}

// Translucent glass bodies (a dodecahedron, a cube and an octahedron) over a dark stage; each
// ray adds the colour of every body it passes through, by the length it spends inside.
static Image glass_bodies() {
  struct Body {
    V3 centre;
    float size, spin, tilt;
    int kind;  // 0 dodecahedron, 1 cube, 2 octahedron
    Rgb colour;
  };
  const Body bodies[3] = {{{-1.1f, 0.15f, 0.3f}, 0.9f, 0.4f, 0.5f, 0, hex(0x50a0ff)},
                          {{1.0f, 0.35f, 0.0f}, 0.75f, 0.7f, 0.6f, 1, hex(0xff5090)},
                          {{0.1f, -0.5f, -0.6f}, 0.8f, 0.2f, 0.9f, 2, hex(0x70ffb0)}};
  const float phi = 1.618034f;
  std::vector<V3> dodeca;
  for (float s1 : {-1.0f, 1.0f})
    for (float s2 : {-1.0f, 1.0f}) {
      dodeca.push_back(normalize({0, s1, s2 * phi}));
      dodeca.push_back(normalize({s1, s2 * phi, 0}));
      dodeca.push_back(normalize({s2 * phi, 0, s1}));
    }
  std::vector<V3> cube{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<V3> octa;
  for (float a : {-1.0f, 1.0f})
    for (float b : {-1.0f, 1.0f})
      for (float c : {-1.0f, 1.0f}) octa.push_back(normalize({a, b, c}));
  Camera cam = look_at({0, 0.6f, -5.5f}, {0, 0, 0}, 0.5f);
  V3 light = normalize(V3{-0.5f, 0.8f, -0.6f});
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    Rgb c = mix(hex(0x060818), hex(0x1a1040), clamp01(1 - y / kPicH));
    // The board the bodies bounce on: a dim grid far below.
    if (dir.y < 0) {
      float t = (-1.4f - cam.eye.y) / dir.y;
      V3 p = cam.eye + dir * t;
      float gx = std::fabs(std::fmod(p.x + 100.25f, 0.5f) - 0.25f),
            gz = std::fabs(std::fmod(p.z + 100.25f, 0.5f) - 0.25f);
      float line = smooth(0.03f, 0.0f, std::fmin(gx, gz));
      c = c + hex(0x4050a0) * (line * 0.6f * std::exp(-t * 0.12f));
    }
    for (const Body& b : bodies) {
      const std::vector<V3>& normals = b.kind == 0 ? dodeca : b.kind == 1 ? cube : octa;
      float size = b.kind == 1 ? b.size * 0.62f : b.size * 0.75f;
      // Ray against the body's planes, in the body's frame.
      V3 o = rotate(cam.eye - b.centre, b.spin, b.tilt), d = rotate(dir, b.spin, b.tilt);
      float t0 = -1e9f, t1 = 1e9f;
      V3 n_in{0, 0, 0};
      bool miss = false;
      for (V3 n : normals) {
        float denom = dot(n, d), dist = size - dot(n, o);
        if (std::fabs(denom) < 1e-6f) {
          if (dist < 0) miss = true;
          continue;
        }
        float t = dist / denom;
        if (denom < 0) {
          if (t > t0) t0 = t, n_in = n;
        } else {
          t1 = std::fmin(t1, t);
        }
      }
      if (miss || t0 > t1 || t0 < 0) continue;
      // n_in is in the body's frame; light it there too.
      V3 l = rotate(light, b.spin, b.tilt);
      float diff = std::fmax(dot(n_in, l), 0.0f), rim = std::pow(1 - std::fabs(dot(n_in, d)), 3.0f);
      c = c * 0.55f + b.colour * (0.25f * (t1 - t0) + 0.25f * diff) +
          hex(0xffffff) * (0.5f * rim + 0.3f * std::pow(diff, 20.0f));
    }
    return c;
  });
}

// The dot tunnel: rings of dots curving away into the dark.
static Image dot_tunnel() {
  Image img(static_cast<size_t>(kPicW * kPicH), hex(0x02030a));
  for (int ring = 60; ring >= 0; ring--) {
    float z = 0.6f + ring * 0.22f;
    float cx = 80 + 18 * std::sin(z * 0.35f) - 18 * std::sin(0.6f * 0.35f);
    float cy = 50 + 9 * std::cos(z * 0.27f) - 9 * std::cos(0.6f * 0.27f);
    float radius = 62.0f / z;
    float light = std::exp(-z * 0.16f);
    Rgb col = mix(hex(0x2030a0), mix(hex(0x60d0ff), hex(0xffffff), light), light) * (0.3f + light);
    for (int k = 0; k < 24; k++) {
      float a = k * 2 * kPi / 24 + z * 0.25f;
      splat(&img, cx + std::cos(a) * radius * 1.15f, cy + std::sin(a) * radius,
            std::fmax(2.2f / z, 0.5f), col);
    }
  }
  return img;
}

// Mirrored planes: a tiled floor and ceiling running to the horizon, a band of light passing.
static Image mirror_planes() {
  return render([](float x, float y) {
    float dy = y - 50;
    if (std::fabs(dy) < 0.8f) return hex(0x100818);
    float z = 28.0f / std::fabs(dy);
    float u = (x - 80) / 40.0f * z;
    float tile = std::fmod(std::floor(u) + std::floor(z * 1.5f) + 1000, 2.0f);
    Rgb a = dy > 0 ? hex(0x3040a0) : hex(0x803070), b = dy > 0 ? hex(0x101848) : hex(0x301030);
    Rgb c = tile > 0.5f ? a : b;
    float light = std::exp(-std::pow((z - 3.2f) * 1.8f, 2.0f));
    c = c + hex(0xffe0a0) * (1.2f * light);
    return mix(c, hex(0x100818), smooth(2.0f, 14.0f, z));
  });
}

// The gratings: three sets of rings whose XOR flashes in the picture's colours.
static Image gratings() {
  return render([](float x, float y) {
    auto rings = [&](float cx, float cy, float w) {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      return static_cast<int>(std::floor(d / w)) & 1;
    };
    int a = rings(40, 30, 4.0f), b = rings(120, 70, 4.0f), c = rings(80, 120, 6.0f);
    int v = a ^ b;
    float t = x / kPicW;
    Rgb lit = mix(hex(0x30e0ff), hex(0xff40c0), t);
    Rgb base = v ? lit : hex(0x0a0628);
    if (c) base = v ? base * 0.75f + hex(0xffffff) * 0.15f : base + hex(0x1a1050);
    return base;
  });
}

// The shaken picture: the troll of row 6, whole.
static Image troll() { return whole(mirror_planes::paint_portrait(named_file_size("troll.up"))); }

// Colours of 320-wide indexed pixels through a palette of 6-bit triples.
static Image colours_of(const uint8_t* pixels, size_t count, const uint8_t* palette) {
  Image src(count);
  for (size_t i = 0; i < count; i++)
    src[i] = {palette[pixels[i] * 3] / 63.0f, palette[pixels[i] * 3 + 1] / 63.0f,
              palette[pixels[i] * 3 + 2] / 63.0f};
  return src;
}

// The landscape scroller: row 8's mountain picture with its greeting in warm light on the hills.
static Image landscape_scroller() {
  Bytes picture, palette;
  landscape_scroller::paint_landscape(&picture, &palette);
  Image small =
      shrink(colours_of(picture.data(), picture.size(), palette.data()), 320, 0, 0, 320, 200);
  Canvas letters = make_canvas(kPicW, kPicH);
  render_text_span(&letters, kSansBold, "HAIL QUELMARI", 18, 150, 0, 12, 2.0f);
  return render([&](float x, float y) {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    Rgb c = small[static_cast<size_t>(iy * kPicW + ix)];
    // The band lies on the hills, rising towards the far end at the right.
    float l = letters.get(ix, static_cast<int>(y - 62 + (x - 18) * 0.12f));
    return l > 0 ? mix(c, mix(hex(0xfff0b0), hex(0xff9860), clamp01((x - 18) / 132)), 0.85f * l)
                 : c;
  });
}

// The hall of row 9, the picture under its lens.
static Image hall() {
  Bytes pic = lens_rotozoom::paint_hall();
  return shrink(colours_of(pic.data() + 784, 320 * 200, pic.data() + 16), 320, 0, 0, 320, 200);
}

// The glass lens over the hall: a magnified disc with a bright rim.
static Image glass_lens(const Image& under) {
  auto at = [&](float x, float y) {
    int ix = std::clamp(static_cast<int>(x), 0, kPicW - 1),
        iy = std::clamp(static_cast<int>(y), 0, kPicH - 1);
    return under[static_cast<size_t>(iy * kPicW + ix)];
  };
  return render([&](float x, float y) {
    float cx = 96, cy = 46, r = 32;
    float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
    if (d > r) return at(x, y) * 0.8f;
    float k = d / r;
    float mag = 0.45f + 0.3f * k * k;  // strongest in the middle
    Rgb c = at(cx + dx * mag, cy + dy * mag);
    c = c * (1.05f - 0.2f * k) + hex(0xffffff) * (0.5f * std::pow(k, 12.0f));
    float highlight = std::exp(-((dx + 12) * (dx + 12) + (dy + 12) * (dy + 12)) / 30.0f);
    return c + hex(0xffffff) * (0.45f * highlight);
  });
}

// The rotozoomer: a tile of suns and diamonds, turned and zoomed.
static Image rotozoom() {
  return render([](float x, float y) {
    float a = 0.55f, s = 0.09f;
    float u = ((x - 80) * std::cos(a) - (y - 50) * std::sin(a)) * s + 0.3f;
    float v = ((x - 80) * std::sin(a) + (y - 50) * std::cos(a)) * s + 0.1f;
    float fu = u - std::floor(u) - 0.5f, fv = v - std::floor(v) - 0.5f;
    bool odd = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1;
    float diamond = std::fabs(fu) + std::fabs(fv);
    float r = std::sqrt(fu * fu + fv * fv);
    Rgb c = odd ? hex(0x2a1060) : hex(0x103a70);
    if (diamond < 0.42f) c = odd ? hex(0xf0a030) : hex(0xe04080);
    if (r < 0.18f) c = hex(0xfff0b0);
    if (std::fabs(diamond - 0.42f) < 0.03f) c = hex(0x0a0418);
    float vig = 1 - 0.45f * ((x - 80) * (x - 80) / 6400 + (y - 50) * (y - 50) / 2500);
    return c * vig;
  });
}

// A plasma value at (x, y), -1..1.
static float plasma(float x, float y, float t) {
  return (std::sin(x / 9 + t) + std::sin(y / 7 - t) + std::sin((x + y) / 13) +
          std::sin(std::sqrt((x - 80) * (x - 80) + (y - 50) * (y - 50)) / 6)) /
         4;
}
static Rgb plasma_colour(float v) {
  float t = 0.5f + 0.5f * v;
  return {0.5f + 0.5f * std::sin(6.28f * t + 0.0f), 0.25f + 0.3f * std::sin(6.28f * t + 2.2f),
          0.55f + 0.45f * std::sin(6.28f * t + 4.1f)};
}

// The interleaved plasma: odd lines a step ahead of even ones.
static Image interleaved_plasma() {
  return render([](float x, float y) {
    bool odd = static_cast<int>(y) & 1;
    float v = plasma(x, y, odd ? 0.9f : 0.0f);
    return plasma_colour(v) * (odd ? 0.85f : 1.0f);
  });
}

// The plasma cube: a turning cube wearing the plasma on every face.
static Image plasma_cube() {
  Camera cam = look_at({0, 0, -4.2f}, {0, 0, 0}, 0.42f);
  auto scene = [](V3 p) {
    return Sample{sd_box(rotate(p, 0.65f, 0.55f), {0.85f, 0.85f, 0.85f}) - 0.04f, 1};
  };
  V3 light = normalize(V3{-0.4f, 0.6f, -0.7f});
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    Hit h = march(scene, cam.eye, dir, 10);
    float glow = std::exp(-std::sqrt((x - 80) * (x - 80) + (y - 50) * (y - 50)) / 30);
    if (h.t < 0) return mix(hex(0x04020c), hex(0x301050), glow);
    V3 p = cam.eye + dir * h.t, n = normal_at(scene, p);
    V3 q = rotate(p, 0.65f, 0.55f);
    V3 a = abs3(q);
    float u = a.x > a.y && a.x > a.z ? q.y : q.x, v = a.z > a.y && a.z > a.x ? q.y : q.z;
    Rgb c = plasma_colour(plasma(u * 50 + 80, v * 50 + 50, 0.4f));
    float diff = 0.35f + 0.65f * std::fmax(dot(n, light), 0.0f);
    V3 refl = dir - n * (2 * dot(dir, n));
    return c * diff + hex(0xffffff) * (0.5f * std::pow(std::fmax(dot(refl, light), 0.0f), 30.0f));
  });
}

// Bouncing dots over a floor: cyan dots rising in a spiral out of a ring on a grey floor under a
// black sky, each with its shadow, as row 11 shows them.
static Image bouncing_dots() {
  Image img = render([](float, float y) {
    if (y < 50) return hex(0x000000);
    return mix(hex(0x303030), hex(0x6a6a6a), clamp01((y - 50) / 50));
  });
  for (int k = 0; k < 150; k++) {
    float a = k * 0.3f, t = k / 150.0f;
    bool ring = k < 60;
    float r = ring ? 62 : 58 * (1 - t) + 6, lift = ring ? 0 : (t - 0.4f) * 90;
    float x = 80 + std::cos(a) * r, floor_y = 74 + std::sin(a) * r * 0.22f, y = floor_y - lift;
    splat(&img, x, floor_y + 0.5f, 1.3f, hex(0x101010) * -1.0f);  // its shadow
    splat(&img, x, y, 1.1f, hex(0x40e8ff) * (0.6f + 0.4f * clamp01((floor_y - 60) / 30)));
  }
  return img;
}

// The lattice: a wall of dots turned away into the distance, the crew's name picked out in
// brighter dots, with its reflection on a dark floor.
static Image lattice() {
  constexpr int kCols = 72, kRows = 14;
  Canvas letters = make_canvas(kCols, kRows);
  render_text_span(&letters, kSansBold, "BRANNOCH", 2, 70, 2, 12, 1.0f);
  Image img(static_cast<size_t>(kPicW * kPicH), hex(0x04030c));
  for (int y = 0; y < kPicH; y++)
    for (int x = 0; x < kPicW; x++)
      img[static_cast<size_t>(y * kPicW + x)] =
          mix(hex(0x0a0620), hex(0x02020a), std::fabs(y - 62.0f) / 62.0f);
  for (int pass = 0; pass < 2; pass++)  // the reflection first, then the wall
    for (int j = 0; j < kRows; j++)
      for (int i = kCols - 1; i >= 0; i--) {
        V3 p = rotate(V3{(i - kCols / 2) * 0.11f, (kRows / 2 - j) * 0.11f + 0.7f, 0}, -0.55f, 0);
        if (pass == 0) p.y = -p.y - 0.1f;
        p.z += 6.0f;
        float sx = 92 + p.x / p.z * 80, sy = 62 - p.y / p.z * 80;
        bool on = letters.get(i, j) > 0.45f;
        float fade = std::exp(-(p.z - 3.9f) * 0.2f) * (pass == 0 ? 0.3f : 1.0f);
        Rgb c = on ? mix(hex(0xfff0a0), hex(0xff5030), static_cast<float>(j) / kRows)
                   : hex(0x2a3a90) * 0.8f;
        splat(&img, sx, sy, (on ? 1.0f : 0.55f) * 4.0f / p.z, c * fade);
      }
  return img;
}

// The flight: a valley of ridged hills seen from above, a river winding through it, grass
// below, rock higher up and snow on the tops, in the low sun with haze in the distance.
static Image terrain() {
  constexpr float kWater = -0.55f;
  auto height = [](float x, float z) {
    float h = 0, amp = 2.4f, f = 0.08f;
    for (int o = 0; o < 4; o++, amp *= 0.45f, f *= 2.1f) {
      float ridge = 1 - std::fabs(2 * noise2(x * f, z * f, 1000, 1201 + o) - 1);
      h += amp * ridge * ridge;
    }
    // The river's valley: a winding trough along z.
    float bend = x - 2.2f * std::sin(z * 0.16f) - 0.8f;
    h -= 2.2f * std::exp(-bend * bend * 0.12f);
    return h - 1.2f;
  };
  Camera cam = look_at({0, 3.6f, -2}, {0.5f, 0.4f, 12}, 0.5f);
  V3 sun = normalize(V3{-0.7f, 0.35f, 1});
  auto sky_at = [&](V3 dir) {
    float glow = std::pow(std::fmax(dot(dir, sun), 0.0f), 8.0f);
    return mix(hex(0xffc080), hex(0x2850a0), smooth(-0.02f, 0.45f, dir.y)) +
           hex(0xffb060) * (0.5f * glow);
  };
  Rgb haze = mix(hex(0xf0b080), hex(0x7080b0), 0.45f);
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    for (float t = 0.3f; t < 80; t *= 1.012f) {
      V3 p = cam.eye + dir * t;
      float h = height(p.x, p.z);
      if (p.y < kWater) {  // the river: the sky mirrored, darkened, with a shimmer
        V3 r{dir.x, -dir.y, dir.z};
        float ripple = 0.85f + 0.15f * std::sin(p.x * 9.0f + p.z * 3.0f);
        Rgb c = sky_at(r) * (0.55f * ripple) + hex(0x102040) * 0.4f;
        return mix(c, haze, smooth(10.0f, 75.0f, t));
      }
      if (p.y < h) {
        float e = 0.08f;
        V3 n = normalize({height(p.x - e, p.z) - height(p.x + e, p.z), 2 * e,
                          height(p.x, p.z - e) - height(p.x, p.z + e)});
        float diff = std::fmax(dot(n, sun), 0.0f);
        Rgb ground = mix(hex(0xc8b070), hex(0x3a7a34), smooth(kWater, kWater + 0.25f, h));
        ground = mix(ground, hex(0x24502a), smooth(0.0f, 0.5f, h));
        ground = mix(ground, hex(0x7a6a58),
                     smooth(0.5f, 1.0f, h) * smooth(0.55f, 0.85f, 1 - n.y + 0.4f));
        ground = mix(ground, hex(0xf4f4ff), smooth(1.1f, 1.4f, h + 0.3f * n.y));
        Rgb c = ground * (0.22f + 0.95f * diff) + hex(0xff9050) * (0.12f * diff);
        return mix(c, haze, smooth(8.0f, 75.0f, t));
      }
    }
    return sky_at(dir);
  });
}

// The city by night: an avenue of lit towers running to a hazy horizon under the moon.
static Image city() {
  auto tower = [](int i, int j) { return 1.0f + 5.0f * std::pow(hash01(i, j, 1401), 2.0f); };
  auto scene = [&](V3 p) {
    Sample s{p.y, 0};
    int i = static_cast<int>(std::floor(p.x / 3)), j = static_cast<int>(std::floor(p.z / 3));
    for (int di = -1; di <= 1; di++)
      for (int dj = -1; dj <= 1; dj++) {
        int ii = i + di, jj = j + dj;
        if (ii == 0 || ii == -1) continue;  // the avenue
        float h = tower(ii, jj);
        float d = sd_box(p - V3{ii * 3.0f + 1.5f, h, jj * 3.0f + 1.5f}, {1.0f, h, 1.0f});
        if (d < s.d) s = {d, 1};
      }
    return s;
  };
  Camera cam = look_at({0.2f, 2.4f, -4}, {0, 2.8f, 20}, 0.55f);
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    Rgb sky = mix(hex(0x302050), hex(0x050818), smooth(0.0f, 0.5f, dir.y));
    float moon = dot(dir, normalize(V3{0.35f, 0.35f, 1}));
    sky = sky + hex(0xc0c8ff) * (0.25f * std::pow(std::fmax(moon, 0.0f), 60.0f));
    if (moon > 0.9993f) sky = hex(0xf0f0ff);
    Hit h = march(scene, cam.eye, dir, 80, 0.8f);
    if (h.t < 0) return sky;
    V3 p = cam.eye + dir * h.t, n = normal_at(scene, p);
    Rgb c;
    if (h.material == 0) {
      c = hex(0x101020);
      if (std::fabs(p.x) < 0.08f && std::fmod(p.z + 100, 2.0f) < 1.0f)
        c = hex(0xc0b060);  // road marks
    } else {
      float side = std::fabs(n.x) > 0.5f ? p.z : p.x;
      int wx = static_cast<int>(std::floor(side * 4)), wy = static_cast<int>(std::floor(p.y * 3));
      bool frame = std::fmod(side * 4 + 100, 1.0f) < 0.35f || std::fmod(p.y * 3, 1.0f) < 0.4f;
      c = hex(0x181830) * (0.6f + 0.4f * std::fabs(n.x));
      if (!frame && n.y < 0.5f &&
          hash01(wx, wy,
                 static_cast<uint32_t>(std::floor(p.x / 3) * 7 + std::floor(p.z / 3) * 13) + 1409) >
              0.55f)
        c = mix(hex(0xffd080), hex(0x80c0ff), hash01(wx, wy, 1411) > 0.8f ? 1.0f : 0.0f);
    }
    return mix(c, hex(0x302050) * 0.7f, smooth(10.0f, 70.0f, h.t));
  });
}

// The end scroller: grey lines of its text rising on black, the top one half gone.
static Image end_scroller() {
  struct Line {
    const char* text;
    float x0, x1, top, base, grey;
  };
  const Line lines[] = {{"ZENTROVIA++", 30, 130, -4, 8, 0.75f},
                        {"a Brannoch production", 34, 126, 20, 28, 0.9f},
                        {"first presented at", 42, 118, 38, 46, 0.9f},
                        {"Varnhall 93", 54, 106, 50, 58, 0.9f},
                        {"THE CREW", 56, 104, 72, 80, 0.95f},
                        {"Graphics", 60, 100, 88, 96, 0.9f}};
  Image img(static_cast<size_t>(kPicW * kPicH), Rgb{0, 0, 0});
  for (const Line& l : lines) {
    Canvas one = make_canvas(kPicW, kPicH);
    render_text_span(&one, kSansBold, l.text, static_cast<int>(l.x0), static_cast<int>(l.x1),
                     static_cast<int>(l.top), static_cast<int>(l.base), 1.0f);
    for (size_t i = 0; i < img.size(); i++) img[i] = img[i] + Rgb{1, 1, 1} * (one.v[i] * l.grey);
  }
  return img;
}

// ---------------------------------------------------------------------------------------------
// The cut to an indexed picture
// ---------------------------------------------------------------------------------------------

// 784-byte header with the picture's own palette (entries 0..95), then the pixels.
static void append_picture(const Image& img, Bytes* out) {
  std::vector<Rgb> pal = choose_palette(img, kColours, 14);
  size_t at = out->size();
  out->resize(at + kPictureBytes, 0);
  uint8_t* p = out->data() + at;
  auto put16 = [&](int off, int v) {
    p[off] = static_cast<uint8_t>(v);
    p[off + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, 0x4C5A);
  put16(2, kPicW);
  put16(4, kPicH);
  put16(6, 256);
  put16(8, 49);
  six_bit_palette(pal, p + 16);
  for (int y = 0; y < kPicH; y++)
    for (int x = 0; x < kPicW; x++)
      p[kHeaderBytes + y * kPicW + x] = static_cast<uint8_t>(
          nearest_dithered(pal, img[static_cast<size_t>(y * kPicW + x)], x, y, kDither));
}

Bytes paint_credit_pictures() {
  Image lake = lake_at_dusk();
  // Screen k credits the part of picture k (the texts are fixed): song 0's parts carry Drevik's
  // music, song 1's Moravelt's, the logo neither.
  const Image pictures[21] = {lake,
                              crystal(),
                              flash_gate(),
                              whole(paint_logo()),
                              glass_bodies(),
                              dot_tunnel(),
                              mirror_planes(),
                              gratings(),
                              troll(),
                              landscape_scroller(),
                              glass_lens(hall()),
                              rotozoom(),
                              interleaved_plasma(),
                              plasma_cube(),
                              bouncing_dots(),
                              lattice(),
                              terrain(),
                              whole(paint_stretch_picture()),
                              city(),
                              whole(picture_show::paint_dawn()),
                              end_scroller()};
  Bytes out;
  for (const Image& img : pictures) append_picture(img, &out);
  return out;
}

}  // namespace forge::credit_screens
