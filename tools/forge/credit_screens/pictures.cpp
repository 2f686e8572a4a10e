// pictures.cpp -- the 21 credit pictures, 160 x 100 each: a look back over the show, one small
// picture for each screen of the part its text credits, in playing order (the intro's lake,
// the crystal in its rings, the purple flash tunnel, the logo, the star in red glass, the dot
// tunnel, the cyan rosette, the gratings, the troll, the landscape scroller, the lens over the
// hall, the hall turned by the rotozoomer, the plasma's moods, the plasma cube, the bouncing
// dots, the lattice drum, the flight, the lava lamp, the city, the dawn, the end scroller), each
// in the colours its part shows. Where a part shows a picture of its own, the forge's painter of
// that picture makes it here too. Each is cut to its own 96 colours.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "tools/forge/credit_screens/credit_screens.h"
#include "tools/forge/credit_screens/look.h"
#include "tools/forge/greetings.h"
#include "tools/forge/intro/intro.h"
#include "tools/forge/landscape_scroller/landscape_scroller.h"
#include "tools/forge/lattice_scroller/lattice_scroller.h"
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

// The intro's lake at dusk: the moon over the mountains and the far shore.
static Image lake_at_dusk() {
  Bytes indices, palette;
  paint_landscape(&indices, &palette);
  Image src(indices.size());
  for (size_t i = 0; i < indices.size(); i++)
    src[i] = {palette[indices[i] * 3] / 63.0f, palette[indices[i] * 3 + 1] / 63.0f,
              palette[indices[i] * 3 + 2] / 63.0f};
  return shrink(src, kLandscapeWidth, 60, 0, 320, 150);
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

// The normals of an icosahedron's 20 faces (the corners of a dodecahedron), unit length.
static std::vector<V3> icosahedron_faces() {
  const float phi = 1.618034f, inv = 1 / phi;
  std::vector<V3> n;
  for (float a : {-1.0f, 1.0f})
    for (float b : {-1.0f, 1.0f}) {
      for (float c : {-1.0f, 1.0f}) n.push_back(normalize({a, b, c}));
      n.push_back(normalize({0, a * inv, b * phi}));
      n.push_back(normalize({a * inv, b * phi, 0}));
      n.push_back(normalize({a * phi, 0, b * inv}));
    }
  return n;
}

// A ray against a convex body of the planes dot(n, p) = size: entry and exit distances, the
// entered face and how near the entry point lies to another face (an edge); false on a miss.
struct Passage {
  float t0, t1, edge;
  int face;
};
static bool pass_through(const std::vector<V3>& normals, float size, V3 o, V3 d, Passage* out) {
  float t0 = -1e9f, t1 = 1e9f;
  int face = -1;
  for (size_t k = 0; k < normals.size(); k++) {
    float denom = dot(normals[k], d), dist = size - dot(normals[k], o);
    if (std::fabs(denom) < 1e-6f) {
      if (dist < 0) return false;
      continue;
    }
    float t = dist / denom;
    if (denom < 0) {
      if (t > t0) t0 = t, face = static_cast<int>(k);
    } else {
      t1 = std::fmin(t1, t);
    }
  }
  if (t0 > t1 || t0 < 0) return false;
  V3 p = o + d * t0;
  float edge = 1e9f;
  for (size_t k = 0; k < normals.size(); k++)
    if (static_cast<int>(k) != face) edge = std::fmin(edge, size - dot(normals[k], p));
  *out = {t0, t1, edge, face};
  return true;
}

// The vector scene of row 1: a tall crystal of pale blue facets inside two golden rings,
// before a striped sun setting behind dark hills into a violet sea, under the first stars.
static Image crystal() {
  std::vector<V3> faces;
  for (int k = 0; k < 8; k++) {
    float a = (static_cast<float>(k) + 0.5f) * kPi / 4;
    faces.push_back({std::cos(a) * 0.88f, 0.475f, std::sin(a) * 0.88f});
    faces.push_back({std::cos(a) * 0.88f, -0.475f, std::sin(a) * 0.88f});
    faces.push_back({std::cos(a), 0, std::sin(a)});
  }
  Camera cam = look_at({0, 0.35f, -6}, {0, 0.15f, 0}, 0.42f);
  auto rings = [](V3 p) {
    V3 a = rotate(p - V3{-0.2f, 0.35f, 0}, 0.5f, 1.25f),
       b = rotate(p - V3{0.3f, 0.0f, 0}, -0.7f, 1.0f);
    return Sample{std::fmin(sd_torus(a, 1.25f, 0.1f), sd_torus(b, 1.55f, 0.09f)), 3};
  };
  V3 light = normalize(V3{-0.6f, 0.5f, -0.7f});
  const float horizon = 58;
  return render([&](float x, float y) {
    Rgb c;
    if (y < horizon) {
      float t = y / horizon;
      c = t < 0.6f ? mix(hex(0x1a0838), hex(0x8a2a7a), t / 0.6f)
                   : mix(hex(0x8a2a7a), hex(0xf08a48), (t - 0.6f) / 0.4f);
      float star = hash01(static_cast<int>(x), static_cast<int>(y), 1511);
      if (y < 30 && star > 0.992f) c = c + hex(0xffe0f0) * (1 - y / 30);
      float sx = x - 104, sy = y - 52, sun = std::sqrt(sx * sx + sy * sy);
      bool gap = sy > -2 && std::fmod(sy + 40, 3.0f + sy * 0.25f) < 0.5f + sy * 0.12f;
      if (sun < 17 && !gap) c = mix(hex(0xffe070), hex(0xff7a40), clamp01((sy + 17) / 34));
      float hills = horizon - 3 - 4 * fbm1(x / 40, 8, 3, 1513);
      if (y > hills) c = hex(0x24082e);
    } else {
      float t = (y - horizon) / (kPicH - horizon);
      c = mix(hex(0x5a1e6a), hex(0x1a0828), t);
      float dash = hash01(static_cast<int>(x / 5), static_cast<int>(y), 1517);
      if (std::fabs(x - 104) < 15 - t * 4 && dash > 0.45f && static_cast<int>(y) % 2 == 0)
        c = mix(c, hex(0xff9a60), 0.75f - 0.4f * t);
    }
    V3 dir = cam.ray(x, y);
    Hit h = march(rings, cam.eye, dir, 20);
    // The crystal, stretched tall.
    V3 o = rotate(cam.eye - V3{0, 0.15f, 0}, 0.3f, 0), d = rotate(dir, 0.3f, 0);
    o.y /= 1.15f, d.y /= 1.15f;
    Passage in;
    bool gem = pass_through(faces, 0.8f, o, d, &in);
    float gem_t = gem ? in.t0 : 1e9f;
    if (h.t >= 0 && h.t < gem_t) {
      V3 p = cam.eye + dir * h.t, n = normal_at(rings, p);
      float diff = std::fmax(dot(n, light), 0.0f);
      V3 refl = dir - n * (2 * dot(dir, n));
      return mix(hex(0x8a4a10), hex(0xffd060), diff) +
             hex(0xfff0c0) * (0.6f * std::pow(std::fmax(dot(refl, light), 0.0f), 20.0f));
    }
    if (gem) {
      V3 n = normalize(faces[static_cast<size_t>(in.face)]);
      float diff = std::fmax(dot(n, rotate(light, 0.3f, 0)), 0.0f);
      c = mix(hex(0x2a6ad0), hex(0xd8f4ff), 0.15f + 0.85f * diff);
      if (in.edge < 0.01f) c = c * 0.8f;
    }
    return c;
  });
}

// The flash: a purple tunnel of octagons, each turned a little against the last, running into
// a white-hot core, with sparks of white streaking out of it, over the night blue of row 2.
static Image flash_gate() {
  constexpr int kRings = 22;
  struct Spark {
    float angle, from, to;
  };
  Spark sparks[12];
  for (int k = 0; k < 12; k++)
    sparks[k] = {hash01(k, 0, 1501) * 2 * kPi, 0.06f + 0.25f * hash01(k, 1, 1501),
                 0.35f + 1.2f * hash01(k, 2, 1501)};
  return render([&](float x, float y) {
    float dx = (x - 80) / 50.0f, dy = (y - 50) / 50.0f;
    float a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
    Rgb c = hex(0x0e0c2c);
    // The innermost octagon that holds the point paints it; its rim is a bright line.
    for (int i = 0; i < kRings; i++) {
      float size = 1.7f * std::pow(0.81f, static_cast<float>(i));
      float turn = 0.12f * static_cast<float>(i);
      float sector = std::fmod(a + turn + 8 * kPi, kPi / 4) - kPi / 8;
      float rr = r * std::cos(sector) / std::cos(kPi / 8);
      if (rr > size) break;
      float deep = static_cast<float>(i) / kRings;
      Rgb band = i & 1 ? hex(0x3c2684) : hex(0x1c1248);
      band = mix(band, hex(0xb05ab0), smooth(0.4f, 1.0f, deep));
      c = (size - rr) < 0.012f + 0.01f * size ? mix(hex(0x6050c8), hex(0xe8a0ff), deep) : band;
    }
    for (const Spark& s : sparks) {
      float off = std::remainder(a - s.angle, 2 * kPi);
      if (std::cos(off) > 0 && r > s.from && r < s.to && r * std::fabs(std::sin(off)) < 0.008f)
        c = mix(c, hex(0xf8f4ff), 0.8f);
    }
    float core = std::exp(-r * 16.0f), halo = std::exp(-r * 7.0f);
    c = c + hex(0xff8a9a) * (0.55f * halo);
    return mix(c, hex(0xfff6dc), clamp01(core * 2.6f));
  });
}

// The bodies of row 4: a star of blue and silver facets held inside a body of red glass,
// hovering over the pink-grey chequered board on black.
static Image star_in_red_glass() {
  const std::vector<V3> faces = icosahedron_faces();
  Camera cam = look_at({0, 1.0f, -4.4f}, {0, 0.12f, 0}, 0.4f);
  V3 light = normalize(V3{-0.5f, 0.8f, -0.7f});
  const V3 centre{0.15f, 0.2f, 0};
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    Rgb c{0, 0, 0};
    if (dir.y < 0) {
      float t = (-1.25f - cam.eye.y) / dir.y;
      V3 p = cam.eye + dir * t;
      if (std::fabs(p.x) < 3.6f && p.z > -2.4f && p.z < 5.0f) {
        bool odd = (static_cast<int>(std::floor(p.x * 1.6f + 100)) +
                    static_cast<int>(std::floor(p.z * 1.6f + 100))) &
                   1;
        c = (odd ? hex(0x6a5468) : hex(0x3c3040)) * (1.1f - 0.09f * t);
      }
    }
    // The silver-blue star inside.
    V3 o_in = rotate(cam.eye - centre - V3{-0.05f, 0.05f, -0.1f}, 0.5f, 0.35f);
    V3 d_in = rotate(dir, 0.5f, 0.35f);
    Passage in;
    if (pass_through(faces, 0.7f, o_in, d_in, &in)) {
      V3 n = faces[static_cast<size_t>(in.face)];
      float diff = std::fmax(dot(n, rotate(light, 0.5f, 0.35f)), 0.0f);
      Rgb facet = in.face % 3 == 0   ? hex(0xc8c8d8)
                  : in.face % 3 == 1 ? hex(0x2a6ae0)
                                     : hex(0x18306a);
      c = facet * (0.55f + 0.8f * diff);
      if (in.edge < 0.012f) c = c * 0.5f;
    }
    // The red glass around it: tinted by how much of it the ray crosses.
    V3 o_out = rotate(cam.eye - centre, -0.3f, 0.5f), d_out = rotate(dir, -0.3f, 0.5f);
    Passage out;
    if (pass_through(faces, 1.05f, o_out, d_out, &out)) {
      V3 n = faces[static_cast<size_t>(out.face)];
      float diff = std::fmax(dot(n, rotate(light, -0.3f, 0.5f)), 0.0f);
      Rgb red = mix(hex(0x4a0204), hex(0xe81c14), 0.25f + 0.75f * diff);
      bool inside = c.r + c.g + c.b > 0.9f;  // the star shows through the glass
      c = inside ? c * 0.8f + red * 0.3f : c * 0.5f + red * 0.7f;
      if (out.edge < 0.016f) c = mix(c, hex(0xff6050), 0.5f);
    }
    return c;
  });
}

// The dot tunnel of row 5: rings of grey and white dots seen from the side of the tube, the
// near rings wide and bright, the far ones closing on a dark mouth up and to the right.
static Image dot_tunnel() {
  Image img(static_cast<size_t>(kPicW * kPicH), Rgb{0, 0, 0});
  for (int ring = 40; ring >= 0; ring--) {
    float z = 0.8f + static_cast<float>(ring) * 0.1f;
    float cx = 106 - 44 / z, cy = 38 + 26 / z;
    float radius = 66.0f / z;
    float light = std::exp(-(z - 0.8f) * 0.4f);
    Rgb col = hex(0xe8e8f0) * (0.3f + 0.8f * light);
    for (int k = 0; k < 64; k++) {
      float a = static_cast<float>(k) * 2 * kPi / 64 + 0.25f * z;
      splat(&img, cx + std::cos(a) * radius * 1.6f, cy + std::sin(a) * radius,
            std::fmax(0.8f / std::sqrt(z), 0.3f), col);
    }
  }
  return img;
}

// The mirrored planes of row 6: the cyan rosette that opens the part, a wavy flower with a
// star at its heart inside a rounded frame, on black; around the frame the pink and grey
// moire of rings that follows it.
static Image rosette() {
  return render([](float x, float y) {
    float dx = (x - 80) / 50.0f, dy = (y - 50) / 50.0f;
    float a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
    float frame = 1.02f + 0.1f * std::cos(4 * a) - 0.08f * std::pow(std::cos(2 * a), 8.0f);
    if (r > frame + 0.05f) {
      // The moire: two sets of rings from the frame's corners, in thirds.
      auto ring = [&](float cx, float cy) {
        return static_cast<int>(std::floor(std::hypot(x - cx, y - cy) / 3.2f));
      };
      int v = (ring(30, 22) + ring(128, 80)) % 3;
      Rgb c = v == 0 ? hex(0x100810) : v == 1 ? hex(0x8a7a8c) : hex(0xf0b4f0);
      return c * (0.55f + 0.45f * smooth(frame + 0.05f, frame + 0.5f, r));
    }
    Rgb c{0, 0, 0};
    Rgb cyan = mix(hex(0x0a5878), hex(0x40c8f0), 0.5f + 0.5f * std::cos(2 * a));
    float flower = 0.46f + 0.07f * std::cos(8 * a);
    if (std::fabs(r - flower) < 0.035f || std::fabs(r - frame) < 0.045f) c = cyan;
    float petal = 0.17f * std::pow(std::fabs(std::cos(4 * a + 0.4f)), 9.0f);
    if (r < petal || std::fabs(r - 0.03f) < 0.01f) c = cyan + hex(0x203040);
    return c;
  });
}

// The gratings of row 6: three sets of bars crossing at odd angles, each cell shaded by how
// many bars cover it, lilac and pink on grey with black where none does.
static Image gratings() {
  return render([](float x, float y) {
    auto bar = [&](float angle, float width, float shift) {
      float u = (x - 80) * std::cos(angle) + (y - 50) * std::sin(angle) + shift;
      return static_cast<int>(std::floor(u / width)) & 1;
    };
    int n = bar(0.16f, 11.0f, 2) + bar(1.3f, 7.0f, 5) + bar(2.3f, 13.0f, 1);
    const Rgb shade[4] = {hex(0x060408), hex(0x5e4e6c), hex(0x9a82a8), hex(0xe6c2e4)};
    return shade[n];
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

// The landscape scroller: row 8's mountain picture with its greeting lettered on the hills.
static Image landscape_scroller() {
  Bytes picture, palette;
  landscape_scroller::paint_landscape(&picture, &palette);
  Image small =
      shrink(colours_of(picture.data(), picture.size(), palette.data()), 320, 0, 0, 320, 200);
  Canvas letters = make_canvas(kPicW, kPicH);
  // The band's own greeting: the group it hails.
  const std::string hail = "HAIL " + greetings::group_caps(greetings::kLandscapeHail);
  render_text_span(&letters, kSansBold, hail.c_str(), 18, 150, 0, 12, 2.0f);
  return render([&](float x, float y) {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    Rgb c = small[static_cast<size_t>(iy * kPicW + ix)];
    // The band lies on the hills, rising towards the far end at the right.
    float l = letters.get(ix, static_cast<int>(y - 62 + (x - 18) * 0.12f));
    return l > 0 ? mix(c, mix(hex(0xb8f090), hex(0xe8b0d8), clamp01((x - 18) / 132)), 0.9f * l) : c;
  });
}

// The hall of row 9, the picture under its lens.
static Image hall() {
  Bytes pic = lens_rotozoom::paint_hall();
  return shrink(colours_of(pic.data() + 784, 320 * 200, pic.data() + 16), 320, 0, 0, 320, 200);
}

// The glass lens over the hall.
static Image glass_lens(const Image& under) {
  auto at = [&](float x, float y) {
    int ix = std::clamp(static_cast<int>(x), 0, kPicW - 1),
        iy = std::clamp(static_cast<int>(y), 0, kPicH - 1);
    return under[static_cast<size_t>(iy * kPicW + ix)];
  };
  return render([&](float x, float y) {
    // An oval lens as the part moves it over the hall: wider than tall, a little magnifying,
    // tinted blue, the tint deepest towards its lower rim.
    float cx = 100, cy = 40, rx = 38, ry = 27;
    float dx = (x - cx) / rx, dy = (y - cy) / ry, k = std::sqrt(dx * dx + dy * dy);
    if (k > 1) return at(x, y);
    float mag = 0.8f + 0.15f * k * k;
    Rgb c = at(cx + dx * rx * mag, cy + dy * ry * mag);
    float deep = clamp01(0.5f + 0.5f * dy);
    c = mix(c, hex(0x2040f0), 0.15f + 0.5f * deep * deep) * (1.0f + 0.2f * deep);
    return c + hex(0xa0b8ff) * (0.35f * std::pow(k, 8.0f));
  });
}

// The rotozoomer of row 9: the hall picture turned and zoomed in, its copies tiling away.
static Image rotozoom() {
  Bytes pic = lens_rotozoom::paint_hall();
  Image src = colours_of(pic.data() + 784, 320 * 200, pic.data() + 16);
  return render([&](float x, float y) {
    float a = 0.62f, s = 2.1f;
    float u = ((x - 80) * std::cos(a) - (y - 50) * std::sin(a)) * s + 160;
    float v = ((x - 80) * std::sin(a) + (y - 50) * std::cos(a)) * s + 100;
    int iu = static_cast<int>(std::floor(u)) % 320, iv = static_cast<int>(std::floor(v)) % 200;
    if (iu < 0) iu += 320;
    if (iv < 0) iv += 200;
    return src[static_cast<size_t>(iv * 320 + iu)];
  });
}

// A colour from a ramp of five stops, t 0..1.
static Rgb ramp(const uint32_t (&stops)[5], float t) {
  float f = clamp01(t) * 4;
  int i = std::min(static_cast<int>(f), 3);
  return mix(hex(stops[i]), hex(stops[i + 1]), f - static_cast<float>(i));
}
// The plasma's three moods as row 10 shows them: night blue with magenta and red, green into
// blue, and pastels.
constexpr uint32_t kMoods[3][5] = {{0x020218, 0x0816a8, 0x2a2ae8, 0x8a10a8, 0xe8104a},
                                   {0x002818, 0x12e028, 0x10a088, 0x0a34f0, 0x7078e8},
                                   {0xf09480, 0xa8a048, 0x48a894, 0x8494f0, 0x74aad4}};
// A plasma value at (x, y), 0..1: long waves drifting down to the right.
static float plasma(float x, float y, float t) {
  float u = x * 0.8f - y * 0.6f, v = x * 0.6f + y * 0.8f;
  return 0.5f + (std::sin(u / 11 + t) + std::sin(v / 23 - t * 0.7f) +
                 std::sin((u + 2 * std::sin(v / 17)) / 7)) /
                    6;
}

// The interleaved plasma: its three moods side by side in slanting bands, odd lines a step
// ahead of even ones.
static Image interleaved_plasma() {
  return render([](float x, float y) {
    bool odd = static_cast<int>(y) & 1;
    float band = (x + (50 - y) * 0.5f) / 160 * 3;
    int mood = std::clamp(static_cast<int>(band), 0, 2);
    float edge = std::fabs(band - std::round(band));
    if (band > 0.5f && band < 2.5f && edge < 0.025f) return Rgb{0, 0, 0};
    return ramp(kMoods[mood], plasma(x, y, odd ? 0.6f : 0.0f)) * (odd ? 0.85f : 1.0f);
  });
}

// The plasma cube of row 10: a turning cube on black, each face wearing the plasma in its own
// colours: fire, blue and silver, green and plum.
static Image plasma_cube() {
  constexpr uint32_t kFaces[3][5] = {{0x3a0004, 0xb01008, 0xe85810, 0xf8c818, 0xfff4b0},
                                     {0x081060, 0x1030c8, 0x5a80e8, 0xc8d4f0, 0xf4f4ff},
                                     {0x300028, 0x801050, 0x20a040, 0x30f060, 0xa0ffa0}};
  Camera cam = look_at({0, 0, -3.7f}, {0, 0, 0}, 0.42f);
  auto scene = [](V3 p) {
    return Sample{sd_box(rotate(p, 0.65f, 0.55f), {0.85f, 0.85f, 0.85f}), 1};
  };
  V3 light = normalize(V3{-0.4f, 0.6f, -0.7f});
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    Hit h = march(scene, cam.eye, dir, 10);
    if (h.t < 0) return Rgb{0, 0, 0};
    V3 p = cam.eye + dir * h.t, n = normal_at(scene, p);
    V3 q = rotate(p, 0.65f, 0.55f);
    V3 a = abs3(q);
    int face = a.x > a.y && a.x > a.z ? 0 : a.y > a.z ? 1 : 2;
    float u = face == 0 ? q.y : q.x, v = face == 2 ? q.y : q.z;
    float wave = 0.5f + 0.5f * std::sin(u * 3.2f + 2.2f * std::sin(v * 2.4f + face));
    float diff = 0.55f + 0.45f * std::fmax(dot(n, light), 0.0f);
    return ramp(kFaces[face], wave) * diff;
  });
}

// Bouncing dots over a floor: rings of cyan dots hovering in a stack over the grey floor under
// a black sky, one of them tilted as it swings, each ring's shadow a faint ring of dots below,
// as row 11 shows them.
static Image bouncing_dots() {
  Image img = render([](float, float y) {
    if (y < 48) return Rgb{0, 0, 0};
    return mix(hex(0x3c3c40), hex(0x262628), clamp01((y - 48) / 52));
  });
  struct Ring {
    float lift, radius, tilt;
  };
  const Ring rings[4] = {{8, 50, 0.0f}, {26, 56, 0.08f}, {44, 52, -0.05f}, {60, 40, 0.0f}};
  const float floor_y = 80;
  for (const Ring& r : rings)  // the shadows first
    for (int k = 0; k < 56; k++) {
      float a = static_cast<float>(k) * 2 * kPi / 56;
      splat(&img, 84 + std::cos(a) * r.radius, floor_y + 9 + std::sin(a) * r.radius * 0.2f, 0.7f,
            hex(0x0c0c0e) * -0.9f);
    }
  for (const Ring& r : rings)
    for (int k = 0; k < 56; k++) {
      float a = static_cast<float>(k) * 2 * kPi / 56;
      float front = 0.5f + 0.5f * std::sin(a);
      float x = 80 + std::cos(a) * r.radius;
      float y = floor_y - r.lift + std::sin(a) * r.radius * 0.2f + std::cos(a) * r.radius * r.tilt;
      splat(&img, x, y, 0.75f + 0.45f * front, hex(0x40d8f0) * (0.55f + 0.45f * front));
    }
  return img;
}

// The lattice of row 12: its steel drum with brass rims under the night sky, the crew's name
// and the party's in the scroller's chrome and gold on the slats.
static Image lattice() {
  Bytes picture, palette;
  lattice_scroller::paint_background(&picture, &palette);
  Image back = colours_of(picture.data(), picture.size(), palette.data());
  constexpr int kTextW = 472, kTextH = 34 * 4;
  Canvas name = make_canvas(kTextW, kTextH), party = make_canvas(kTextW, kTextH);
  render_text_span(&name, kSansBold, "BRANNOCH", 30, 442, 14, 74, 6.0f);
  render_text_span(&party, kSansBold, "AT VARNHALL 93", 70, 402, 90, 122, 4.0f);
  Image big(static_cast<size_t>(320 * 200));
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) {
      Rgb c = back[static_cast<size_t>(y * 320 + x)];
      float theta, u, v;
      if (lattice_scroller::drum_point(x, y, &theta, &u, &v)) {
        int cu = static_cast<int>(u), cv = static_cast<int>(v * 4);
        float lit = std::fmod(v, 1.0f) < 0.67f ? 1.0f : 0.45f;
        float shade = 0.55f + 0.45f * std::cos(theta * 1.1f);
        float a = name.get(cu, cv), b = party.get(cu, cv);
        if (a > 0) {
          float t = clamp01((static_cast<float>(cv) - 14) / 60);
          Rgb chrome = t < 0.5f ? mix(hex(0xa8c4ff), hex(0xf4f8ff), t * 2)
                                : mix(hex(0xf4c070), hex(0xb85a20), (t - 0.5f) * 2);
          c = mix(c, chrome * (lit * shade), a);
        }
        if (b > 0)
          c = mix(c, mix(hex(0xffd070), hex(0xc07020), clamp01((cv - 90) / 32.0f)) * (lit * shade),
                  b);
      }
      big[static_cast<size_t>(y * 320 + x)] = c;
    }
  return shrink(big, 320, 0, 0, 320, 200);
}

// The flight of row 13: a valley of ridged hills seen from above, a river winding through it,
// grass below, rock higher up and snow on the tops, under the violet and orange of sunset.
static Image terrain() {
  constexpr float kWater = -0.55f;
  constexpr float kHighest = 3.0f;  // the ridges' sum of amplitudes, less the offset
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
  V3 disc = normalize(V3{0.32f, 0.075f, 1});  // the setting sun seen over the ridges
  auto sky_at = [&](V3 dir) {
    float glow = std::pow(std::fmax(dot(dir, sun), 0.0f), 8.0f);
    float near = std::fmax(dot(dir, disc), 0.0f);
    Rgb c = mix(mix(hex(0xf8a060), hex(0xb06a8a), smooth(-0.02f, 0.12f, dir.y)), hex(0x4a3c8c),
                smooth(0.04f, 0.22f, dir.y)) +
            hex(0xffc070) * (0.6f * glow + 0.5f * std::pow(near, 300.0f));
    return near > 0.9994f ? hex(0xfff2c8) : c;
  };
  Rgb haze = mix(hex(0xf0a070), hex(0x8a6a9a), 0.5f);
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    for (float t = 0.3f; t < 80; t *= 1.012f) {
      V3 p = cam.eye + dir * t;
      if (dir.y >= 0 && p.y > kHighest) break;  // rising above every hill: only sky ahead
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

// The city of row 15: flat-shaded towers, blue ones banded with yellow windows, tan and brick
// blocks, trees like green diamonds along the avenue, and the airship over the roofs, under a
// black sky.
static Image city() {
  auto height = [](int i, int j) { return 0.4f + 2.6f * std::pow(hash01(i, j, 1401), 1.5f); };
  auto kind = [](int i, int j) {
    float k = hash01(i, j, 1403);
    return k < 0.45f ? 0 : k < 0.65f ? 1 : k < 0.85f ? 2 : 3;
  };
  auto scene = [&](V3 p) {
    Sample s{p.y, 0};
    int i = static_cast<int>(std::floor(p.x / 3)), j = static_cast<int>(std::floor(p.z / 3));
    for (int di = -1; di <= 1; di++)
      for (int dj = -1; dj <= 1; dj++) {
        int ii = i + di, jj = j + dj;
        if (ii == 0 || ii == -1) continue;  // the avenue
        float h = height(ii, jj);
        float w = 0.7f + 0.35f * hash01(ii, jj, 1405);
        float d = sd_box(p - V3{ii * 3.0f + 1.5f, h, jj * 3.0f + 1.5f}, {w, h, w});
        if (d < s.d) s = {d, 1};
      }
    // Trees on both kerbs: diamonds on short trunks.
    float jz = std::floor(p.z / 2.5f) * 2.5f + 1.25f;
    for (float side : {-2.05f, 2.05f}) {
      V3 q = p - V3{side, 0.75f, jz};
      float crown = (std::fabs(q.x) + std::fabs(q.y) * 0.8f + std::fabs(q.z) - 0.42f) * 0.55f;
      if (crown < s.d) s = {crown, 2};
    }
    V3 b = p - V3{-2.6f, 7.6f, 10};  // the airship, its fins to the right
    float ship = (length({b.x / 1.7f, b.y / 0.55f, b.z / 0.55f}) - 1) * 0.45f;
    ship = std::fmin(ship, sd_box(b - V3{1.7f, 0, 0}, {0.25f, 0.55f, 0.05f}));
    if (ship < s.d) s = {ship, 3};
    return s;
  };
  Camera cam = look_at({0.4f, 6.8f, -7}, {0, 0.6f, 22}, 0.55f);
  V3 light = normalize(V3{-0.5f, 0.7f, -0.4f});
  const Rgb walls[4] = {hex(0x3a66b8), hex(0x6a6c98), hex(0xb09a6c), hex(0x8a4c44)};
  return render([&](float x, float y) {
    V3 dir = cam.ray(x, y);
    Hit h = march(scene, cam.eye, dir, 80, 0.8f);
    if (h.t < 0) return Rgb{0, 0, 0};
    V3 p = cam.eye + dir * h.t, n = normal_at(scene, p);
    float diff = 0.55f + 0.45f * std::fmax(dot(n, light), 0.0f);
    Rgb c;
    if (h.material == 0) {
      c = std::fabs(p.x) < 1.4f ? hex(0x5a5046) : hex(0x1c2038);
    } else if (h.material == 2) {
      c = p.y < 0.4f ? hex(0x6a4a2a) : hex(0x2a7a3a) * diff;
    } else if (h.material == 3) {
      c = mix(hex(0x8a84c8), hex(0xe0dcff), diff - 0.4f);
    } else {
      int i = static_cast<int>(std::floor(p.x / 3)), j = static_cast<int>(std::floor(p.z / 3));
      int k = kind(i, j);
      c = walls[k] * (std::fabs(n.x) > 0.5f ? 0.72f : n.y > 0.5f ? 1.15f : 1.0f);
      float band = std::fmod(p.y * 0.9f + 0.2f, 1.0f);
      if ((k == 0 || k == 2) && n.y < 0.5f && band > 0.58f && band < 0.74f && p.y > 0.25f)
        c = hex(0xf8d070);
    }
    return mix(c, Rgb{0, 0, 0}, smooth(25.0f, 70.0f, h.t));
  });
}

// The end scroller: white lines of its text rising on black, whole, the lower ones dimmer.
static Image end_scroller() {
  struct Line {
    const char* text;
    float x0, x1, top, base, grey;
  };
  const Line lines[] = {{"ZENTROVIA++", 36, 124, 6, 17, 1.0f},
                        {"a Brannoch production", 38, 122, 26, 33, 0.9f},
                        {"first presented at", 44, 116, 41, 48, 0.85f},
                        {"Varnhall 93", 56, 104, 53, 60, 0.85f},
                        {"THE CREW", 58, 102, 71, 78, 0.8f},
                        {"Graphics", 64, 96, 86, 93, 0.6f}};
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
                              star_in_red_glass(),
                              dot_tunnel(),
                              rosette(),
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
