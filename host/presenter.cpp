// presenter.cpp -- the software presenter: the same picture as the GPU path, pixel for pixel
// within rounding (the GPU path is tested against it).
#include <cmath>

#include "host/display.h"
#include "host/presenter.h"

namespace host {

int scale_factor(int width, int height) {
  int s = width / 320 < height / 200 ? width / 320 : height / 200;
  return s < 1 ? 1 : s;
}

// Where one output column (or row) samples the texture: the two bilinear neighbours with the
// weight of the second, and the nearest texel. inside is false outside the rectangle.
struct Tap {
  int i0, i1, nearest;
  float w1;
  bool inside;
};

static Tap make_tap(int pixel, int out_size, int rect_size, int shown, int texels) {
  Tap t{};
  double left = out_size / 2.0 - rect_size / 2.0;
  double c = pixel + 0.5;
  t.inside = c >= left && c < left + rect_size;
  double u = (c - left) * shown / rect_size;  // texel coordinate, exact where it is whole
  double b = u - 0.5;
  int i0 = static_cast<int>(std::floor(b));
  t.w1 = static_cast<float>(b - i0);
  t.i0 = i0 < 0 ? 0 : (i0 > texels - 1 ? texels - 1 : i0);
  t.i1 = i0 + 1 < 0 ? 0 : (i0 + 1 > texels - 1 ? texels - 1 : i0 + 1);
  int n = static_cast<int>(std::floor(u));
  t.nearest = n < 0 ? 0 : (n > texels - 1 ? texels - 1 : n);
  return t;
}

static float channel(uint32_t c, int shift) { return static_cast<float>((c >> shift) & 255); }

void software_present(const uint32_t* image, int mode_width, int mode_height, float blend,
                      uint32_t* out, int width, int height) {
  int s = scale_factor(width, height);
  constexpr int kMaxOut = 8192;
  static Tap cols[kMaxOut], rows[kMaxOut];
  if (width > kMaxOut || height > kMaxOut) return;
  for (int x = 0; x < width; x++) cols[x] = make_tap(x, width, 320 * s, mode_width, kImageWidth);
  for (int y = 0; y < height; y++) rows[y] = make_tap(y, height, 200 * s, mode_height, kImageHeight);
  for (int y = 0; y < height; y++) {
    const Tap& ty = rows[y];
    uint32_t* o = out + static_cast<size_t>(y) * width;
    if (!ty.inside) {
      for (int x = 0; x < width; x++) o[x] = 0;
      continue;
    }
    const uint32_t* r0 = image + ty.i0 * kImageWidth;
    const uint32_t* r1 = image + ty.i1 * kImageWidth;
    const uint32_t* rn = image + ty.nearest * kImageWidth;
    for (int x = 0; x < width; x++) {
      const Tap& tx = cols[x];
      if (!tx.inside) {
        o[x] = 0;
        continue;
      }
      uint32_t result = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        float top = channel(r0[tx.i0], shift) * (1 - tx.w1) + channel(r0[tx.i1], shift) * tx.w1;
        float bot = channel(r1[tx.i0], shift) * (1 - tx.w1) + channel(r1[tx.i1], shift) * tx.w1;
        float bil = top * (1 - ty.w1) + bot * ty.w1;
        float v = (1 - blend) * bil + blend * channel(rn[tx.nearest], shift);
        int q = static_cast<int>(v + 0.5f);
        result |= static_cast<uint32_t>(q > 255 ? 255 : q) << shift;
      }
      o[x] = result;
    }
  }
}

}  // namespace host
