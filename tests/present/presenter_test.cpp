// presenter_test.cpp -- the software presenter's picture: scale, placement, shown region, blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "present/presenter.h"

namespace {

TEST(Presenter, ScaleFactorIsTheLargestWholeFitAndAtLeastOne) {
  struct Case {
    int w, h, s;
  } cases[] = {{1280, 720, 3}, {640, 480, 2},   {640, 400, 2},   {319, 199, 1},
               {100, 50, 1},   {1920, 1080, 5}, {3840, 2160, 10}};
  for (const Case& c : cases) EXPECT_EQ(present::scale_factor(c.w, c.h), c.s) << c.w << "x" << c.h;
}

// A 640x400 image with one colour inside the shown region and another outside it.
std::vector<uint32_t> two_tone(int mode_w, int mode_h, uint32_t inside, uint32_t outside) {
  std::vector<uint32_t> img(640 * 400, outside);
  for (int y = 0; y < mode_h; y++)
    for (int x = 0; x < mode_w; x++) img[y * 640 + x] = inside;
  return img;
}

TEST(Presenter, CentresTheRectangleWithBlackBars) {
  std::vector<uint32_t> img = two_tone(320, 200, 0x00406080, 0);
  std::vector<uint32_t> out(1280 * 720);
  present::software_present(img.data(), 320, 200, 1.0f, out.data(), 1280, 720);
  // s = 3: 960x600 at (160, 60).
  EXPECT_EQ(out[60 * 1280 + 159], 0u);
  EXPECT_EQ(out[60 * 1280 + 160], 0x00406080u);
  EXPECT_EQ(out[59 * 1280 + 640], 0u);
  EXPECT_EQ(out[659 * 1280 + 1119], 0x00406080u);
  EXPECT_EQ(out[660 * 1280 + 1119], 0u);
  EXPECT_EQ(out[659 * 1280 + 1120], 0u);
}

TEST(Presenter, NearestShowsExactPixelsInEveryMode) {
  struct Mode {
    int w, h;
  } modes[] = {{320, 200}, {320, 400}, {640, 350}};
  for (const Mode& m : modes) {
    std::vector<uint32_t> img(640 * 400);
    for (int i = 0; i < 640 * 400; i++) img[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    std::vector<uint32_t> out(640 * 400);
    present::software_present(img.data(), m.w, m.h, 1.0f, out.data(), 640, 400);
    // Output pixel (x, y) shows the image pixel under its centre.
    bool exact = true;
    for (int y = 0; y < 400; y++)
      for (int x = 0; x < 640; x++)
        exact &=
            out[y * 640 + x] == img[((2 * y + 1) * m.h / 800) * 640 + (2 * x + 1) * m.w / 1280];
    EXPECT_TRUE(exact) << m.w << "x" << m.h;
  }
}

TEST(Presenter, BilinearTakesInTheTexelsJustOutsideTheShownRegion) {
  std::vector<uint32_t> img = two_tone(320, 200, 0x00FFFFFF, 0);
  std::vector<uint32_t> out(640 * 400);
  present::software_present(img.data(), 320, 200, 0.0f, out.data(), 640, 400);
  // The last output column samples halfway past image column 319 into the black column 320.
  EXPECT_EQ(out[100 * 640 + 320] & 255, 255u);
  EXPECT_LT(out[100 * 640 + 639] & 255, 255u);
  EXPECT_GT(out[100 * 640 + 639] & 255, 128u);
  // Blend 0.8: 0.2 of the filtered value and 0.8 of the nearest one.
  present::software_present(img.data(), 320, 200, 0.8f, out.data(), 640, 400);
  int mixed = static_cast<int>(out[100 * 640 + 639] & 255);
  EXPECT_GT(mixed, 0.8 * 255 + 0.2 * 128);
  EXPECT_LT(mixed, 255);
}

// The presenter's picture by its definition, in floating point: the reference the integer
// presenter is held to.
uint32_t reference_pixel(const std::vector<uint32_t>& img, int mode_w, int mode_h, float blend,
                         int x, int y, int width, int height) {
  int s = present::scale_factor(width, height);
  auto axis = [](int p, int out, int rect, int shown, int texels, bool* inside, int* i0, int* i1,
                 int* n, double* w) {
    double left = out / 2.0 - rect / 2.0, c = p + 0.5;
    *inside = c >= left && c < left + rect;
    double u = (c - left) * shown / rect, b = u - 0.5;
    int f = static_cast<int>(std::floor(b));
    *w = b - f;
    *i0 = std::clamp(f, 0, texels - 1);
    *i1 = std::clamp(f + 1, 0, texels - 1);
    *n = std::clamp(static_cast<int>(std::floor(u)), 0, texels - 1);
  };
  bool in_x, in_y;
  int x0, x1, xn, y0, y1, yn;
  double wx, wy;
  axis(x, width, 320 * s, mode_w, 640, &in_x, &x0, &x1, &xn, &wx);
  axis(y, height, 200 * s, mode_h, 400, &in_y, &y0, &y1, &yn, &wy);
  if (!in_x || !in_y) return 0;
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    auto ch = [&](int tx, int ty) {
      return static_cast<double>((img[ty * 640 + tx] >> shift) & 255);
    };
    double top = ch(x0, y0) * (1 - wx) + ch(x1, y0) * wx;
    double bot = ch(x0, y1) * (1 - wx) + ch(x1, y1) * wx;
    double v = (1 - blend) * (top * (1 - wy) + bot * wy) + blend * ch(xn, yn);
    result |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return result;
}

}  // namespace

// Every output pixel within 2 of the exact picture (the GPU path is held to 2 of this one),
// across modes, blends and output sizes with odd margins.
TEST(Presenter, IntegerPictureStaysWithinTwoOfTheExactOne) {
  std::vector<uint32_t> img(640 * 400);
  uint32_t seed = 12345;
  for (uint32_t& p : img) p = (seed = seed * 1664525u + 1013904223u) >> 8;
  struct Case {
    int mode_w, mode_h, w, h;
    float blend;
  } cases[] = {{320, 200, 1920, 1080, 0.8f},
               {320, 400, 1280, 800, 0.0f},
               {640, 350, 1366, 768, 0.8f},
               {320, 200, 641, 401, 0.5f},
               {640, 350, 300, 180, 1.0f}};
  for (const Case& c : cases) {
    std::vector<uint32_t> out(static_cast<size_t>(c.w) * c.h);
    present::software_present(img.data(), c.mode_w, c.mode_h, c.blend, out.data(), c.w, c.h);
    int worst = 0;
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++) {
        uint32_t a = out[static_cast<size_t>(y) * c.w + x];
        uint32_t b = reference_pixel(img, c.mode_w, c.mode_h, c.blend, x, y, c.w, c.h);
        for (int s = 0; s < 24; s += 8)
          worst = std::max(
              worst, std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)));
      }
    EXPECT_LE(worst, 2) << c.mode_w << "x" << c.mode_h << " at " << c.w << "x" << c.h;
  }
}

// Bands of any height, drawn from row 0 down, make the whole picture's rows to the bit; a new
// picture in the same image memory starts again at row 0 (no texel row of the last one kept).
TEST(Presenter, BandsFromTheTopMakeTheWholePicture) {
  std::vector<uint32_t> img(640 * 400), first;
  uint32_t seed = 777;
  struct Case {
    int mode_w, mode_h, w, h, band;
    float blend;
  } cases[] = {{320, 200, 1920, 1080, 32, 0.8f}, {320, 400, 1280, 800, 7, 0.0f},
               {640, 350, 1366, 768, 1, 0.8f},   {320, 200, 322, 202, 32, 0.5f},
               {640, 350, 640, 400, 400, 1.0f},  {320, 200, 1278, 722, 33, 0.3f}};
  for (const Case& c : cases) {
    size_t n = static_cast<size_t>(c.w) * c.h;
    std::vector<uint32_t> bands[2] = {std::vector<uint32_t>(n), std::vector<uint32_t>(n)};
    for (int picture = 0; picture < 2; picture++) {
      for (uint32_t& p : img) p = (seed = seed * 1664525u + 1013904223u) >> 8;
      if (picture == 0) first = img;
      for (int y = 0; y < c.h; y += c.band)
        present::software_present_band(img.data(), c.mode_w, c.mode_h, c.blend,
                                       bands[picture].data() + static_cast<size_t>(y) * c.w, c.w,
                                       c.h, y, std::min(c.band, c.h - y));
    }
    std::vector<uint32_t> whole(n);
    for (int picture = 1; picture >= 0; picture--) {
      if (picture == 0) img = first;
      present::software_present(img.data(), c.mode_w, c.mode_h, c.blend, whole.data(), c.w, c.h);
      EXPECT_TRUE(bands[picture] == whole)
          << c.mode_w << "x" << c.mode_h << " at " << c.w << "x" << c.h << " in bands of " << c.band
          << ", picture " << picture;
    }
  }
}
