// glass.cpp -- the glass lens: a blob of glass standing on the picture, seen from straight
// above. Its outline is a 152 x 116 ellipse (round on the 1.2-tall pixels); inside it sits a
// slightly lobed dome whose surface refracts every ray of view (Snell, index 1.5) on its way
// down to the picture. The steep rim bends the view strongly, the flat middle gently, so the
// picture is magnified under the glass and squeezed into its edge. Three tint zones by
// thickness: rim (whole body rows), band and core; the ring between dome and outline is where
// the picture is restored behind a moving lens.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "tools/forge/lens_rotozoom/lens_rotozoom.h"

namespace forge::lens_rotozoom {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kFrameW = 152, kFrameH = 116, kRecords = 120;
constexpr float kCentreX = 76.0f, kCentreY = 58.0f;
constexpr float kAspect = 1.2f;                            // a pixel's height in widths
constexpr float kDomeX = 68.0f, kDomeY = 50.0f * kAspect;  // dome radii, width units
constexpr float kDomeHeight = 30.0f;                       // glass thickness at the middle
constexpr float kStandOff = 10.0f;  // from the glass's foot down to the picture
constexpr float kIndex = 1.5f;
constexpr float kCoreRadius = 0.34f, kBandRadius = 0.62f;  // of the dome's radius

// ---------------------------------------------------------------------------------------------
// The dome
// ---------------------------------------------------------------------------------------------

// The dome's radius scale in direction a: three and five gentle lobes.
static float lobes(float a) {
  return 1.0f + 0.035f * std::sin(3 * a + 0.6f) + 0.018f * std::sin(5 * a + 1.9f);
}

// Normalised radius of the point (x, y) (width units from the centre): < 1 inside the dome.
static float dome_radius(float x, float y) {
  float e = std::sqrt((x / kDomeX) * (x / kDomeX) + (y / kDomeY) * (y / kDomeY));
  return e / lobes(std::atan2(y, x));
}

static float dome_height(float x, float y) {
  float r = dome_radius(x, y);
  return r >= 1 ? 0 : kDomeHeight * std::sqrt(1 - r * r);
}

// Where the view ray through (x, y) meets the picture, as a displacement in pixels.
static void refract(float x, float y, int* dx, int* dy) {
  const float e = 0.25f;
  float h = dome_height(x, y);
  float gx = (dome_height(x + e, y) - dome_height(x - e, y)) / (2 * e);
  float gy = (dome_height(x, y + e) - dome_height(x, y - e)) / (2 * e);
  // The surface normal (up), limited to 80 degrees from vertical at the very edge.
  float slope = std::sqrt(gx * gx + gy * gy), limit = std::tan(80.0f * 3.14159265f / 180);
  if (slope > limit) gx *= limit / slope, gy *= limit / slope;
  float nx = -gx, ny = -gy, nz = 1, nl = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= nl, ny /= nl, nz /= nl;
  // Incident (0, 0, -1); refracted t = eta i + (eta c - sqrt(1 - eta^2 (1 - c^2))) n.
  float eta = 1 / kIndex, c = nz;
  float k = eta * c - std::sqrt(1 - eta * eta * (1 - c * c));
  float tx = k * nx, ty = k * ny, tz = -eta + k * nz;
  float travel = (h + kStandOff) / -tz;
  *dx = static_cast<int>(std::lround(tx * travel));
  *dy = static_cast<int>(std::lround(ty * travel / kAspect));
}

// ---------------------------------------------------------------------------------------------
// Row tables
// ---------------------------------------------------------------------------------------------

static void put16(Bytes* b, int v) {
  if (v < -32768 || v > 32767) fail("lens table entry out of 16 bits");
  b->push_back(static_cast<uint8_t>(v & 255));
  b->push_back(static_cast<uint8_t>(v >> 8 & 255));
}
static void set16(Bytes* b, size_t at, int v) {
  (*b)[at] = static_cast<uint8_t>(v & 255);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8 & 255);
}

// A table under construction: the 120 records first, rows appended.
struct TableBuilder {
  Bytes b = Bytes(4 * kRecords, 0);
  void begin_row(int j, int s, int count) {
    if (b.size() > 65535) fail("lens table longer than its 16-bit offsets");
    set16(&b, 4 * static_cast<size_t>(j), static_cast<int>(b.size()));
    set16(&b, 4 * static_cast<size_t>(j) + 2, count);
    put16(&b, s);
  }
};

LensTables model_glass() {
  enum Zone { outside, ring, rim, band, core };
  static Zone zone[kFrameH][kFrameW];
  static int src[kFrameH][kFrameW];  // source offset relative to the pixel itself
  for (int j = 0; j < kFrameH; j++)
    for (int c = 0; c < kFrameW; c++) {
      float x = c + 0.5f - kCentreX, y = (j + 0.5f - kCentreY) * kAspect;
      float ox = x / kCentreX, oy = y / (kCentreY * kAspect);
      float r = dome_radius(x, y);
      Zone z = r < kCoreRadius ? core : r < kBandRadius ? band : r < 1 ? rim : outside;
      if (z == outside && ox * ox + oy * oy <= 1) z = ring;
      zone[j][c] = z;
      int dx = 0, dy = 0;
      if (z >= rim) refract(x, y, &dx, &dy);
      src[j][c] = dx + kWidth * dy;
    }
  TableBuilder rim_t, band_t, core_t, restore_t;
  for (int j = 0; j < kFrameH; j++) {
    // Rim: the dome's whole span in this row, contiguous.
    int first = kFrameW, last = -1;
    for (int c = 0; c < kFrameW; c++)
      if (zone[j][c] >= rim) first = first < c ? first : c, last = c;
    int count = last >= first ? last - first + 1 : 0;
    rim_t.begin_row(j, count ? first : 0, count);
    for (int k = 0; k < count; k++) put16(&rim_t.b, k + src[j][first + k]);
    // Band and core: (destination, source) pairs from the first pixel of their zone.
    for (int pass = 0; pass < 2; pass++) {
      Zone want = pass == 0 ? band : core;
      TableBuilder& t = pass == 0 ? band_t : core_t;
      int s = -1, n = 0;
      for (int c = 0; c < kFrameW; c++)
        if (zone[j][c] == want) s = s < 0 ? c : s, n++;
      t.begin_row(j, s < 0 ? 0 : s, n);
      for (int c = 0; c < kFrameW; c++)
        if (zone[j][c] == want) put16(&t.b, c - s), put16(&t.b, c - s + src[j][c]);
    }
    // Restore: every pixel of the outline the lens does not draw in this row.
    bool rim_drawn = count >= 4;
    int s = -1, n = 0;
    auto restored = [&](int c) {
      Zone z = zone[j][c];
      return z == ring || (z == rim && !rim_drawn);
    };
    for (int c = 0; c < kFrameW; c++)
      if (restored(c)) s = s < 0 ? c : s, n++;
    restore_t.begin_row(j, s < 0 ? 0 : s, n);
    for (int c = 0; c < kFrameW; c++)
      if (restored(c)) put16(&restore_t.b, c - s);
  }
  return {rim_t.b, band_t.b, core_t.b, restore_t.b};
}

// ---------------------------------------------------------------------------------------------
// The trail check
// ---------------------------------------------------------------------------------------------

static int rd16(const Bytes& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }

void check_lens_trail(const LensTables& t, const Bytes& path) {
  constexpr int kPixels = kWidth * kHeight;
  static uint8_t lens[kPixels];  // 1 where the screen shows glass, not the bare picture
  static uint8_t now[kPixels];   // 1 where this frame drew glass
  std::memset(lens, 0, sizeof lens);
  int frames = static_cast<int>(path.size() / 4);
  for (int f = 0; f < frames; f++) {
    std::memset(now, 0, sizeof now);
    int x = rd16(path, 4 * static_cast<size_t>(f)), y = rd16(path, 4 * static_cast<size_t>(f) + 2);
    for (int i = 0; i < kFrameH / 2; i++)
      for (int j : {i, kFrameH - 1 - i}) {
        int p = (y - 58 + j) * kWidth + x - 76;
        if (static_cast<uint32_t>(p) > kPixels) continue;
        auto mark = [&](int at, uint8_t v) {
          if (static_cast<uint32_t>(at) < kPixels) lens[at] = v, now[at] |= v;
        };
        size_t r = static_cast<size_t>(rd16(t.rim, 4 * j) & 0xFFFF);
        int rs = rd16(t.rim, r), rn = rd16(t.rim, 4 * j + 2);
        if (rn >= 4)
          for (int k = 0; k < rn; k++) mark(p + rs + k, 1);
        for (const Bytes* pairs : {&t.band, &t.core}) {
          size_t o = static_cast<size_t>(rd16(*pairs, 4 * j) & 0xFFFF);
          int s = rd16(*pairs, o), n = rd16(*pairs, 4 * j + 2);
          for (int k = 0; k < n; k++) mark(p + s + rd16(*pairs, o + 2 + 4 * k), 1);
        }
        size_t o = static_cast<size_t>(rd16(t.restore, 4 * j) & 0xFFFF);
        int s = rd16(t.restore, o), n = rd16(t.restore, 4 * j + 2);
        for (int k = 0; k < n; k++) mark(p + s + rd16(t.restore, o + 2 + 2 * k), 0);
      }
    for (int i = 0; i < kPixels; i++)
      if (lens[i] && !now[i]) fail("the lens leaves a trail along its path");
  }
  for (int i = 0; i < kPixels; i++)
    if (lens[i]) fail("the lens is still on the picture at the end of its path");
}

}  // namespace forge::lens_rotozoom
