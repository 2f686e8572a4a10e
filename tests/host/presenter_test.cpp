// presenter_test.cpp -- the software presenter's picture: scale, placement, shown region, blend.
#include <gtest/gtest.h>

#include <vector>

#include "host/presenter.h"

namespace {

TEST(Presenter, ScaleFactorIsTheLargestWholeFitAndAtLeastOne) {
  struct Case { int w, h, s; } cases[] = {
      {1280, 720, 3}, {640, 480, 2}, {640, 400, 2}, {319, 199, 1}, {100, 50, 1}, {1920, 1080, 5}, {3840, 2160, 10}};
  for (const Case& c : cases) EXPECT_EQ(host::scale_factor(c.w, c.h), c.s) << c.w << "x" << c.h;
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
  host::software_present(img.data(), 320, 200, 1.0f, out.data(), 1280, 720);
  // s = 3: 960x600 at (160, 60).
  EXPECT_EQ(out[60 * 1280 + 159], 0u);
  EXPECT_EQ(out[60 * 1280 + 160], 0x00406080u);
  EXPECT_EQ(out[59 * 1280 + 640], 0u);
  EXPECT_EQ(out[659 * 1280 + 1119], 0x00406080u);
  EXPECT_EQ(out[660 * 1280 + 1119], 0u);
  EXPECT_EQ(out[659 * 1280 + 1120], 0u);
}

TEST(Presenter, NearestShowsExactPixelsInEveryMode) {
  struct Mode { int w, h; } modes[] = {{320, 200}, {320, 400}, {640, 350}};
  for (const Mode& m : modes) {
    std::vector<uint32_t> img(640 * 400);
    for (int i = 0; i < 640 * 400; i++) img[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    std::vector<uint32_t> out(640 * 400);
    host::software_present(img.data(), m.w, m.h, 1.0f, out.data(), 640, 400);
    // Output pixel (x, y) shows the image pixel under its centre.
    bool exact = true;
    for (int y = 0; y < 400; y++)
      for (int x = 0; x < 640; x++) exact &= out[y * 640 + x] == img[((2 * y + 1) * m.h / 800) * 640 + (2 * x + 1) * m.w / 1280];
    EXPECT_TRUE(exact) << m.w << "x" << m.h;
  }
}

TEST(Presenter, BilinearTakesInTheTexelsJustOutsideTheShownRegion) {
  std::vector<uint32_t> img = two_tone(320, 200, 0x00FFFFFF, 0);
  std::vector<uint32_t> out(640 * 400);
  host::software_present(img.data(), 320, 200, 0.0f, out.data(), 640, 400);
  // The last output column samples halfway past image column 319 into the black column 320.
  EXPECT_EQ(out[100 * 640 + 320] & 255, 255u);
  EXPECT_LT(out[100 * 640 + 639] & 255, 255u);
  EXPECT_GT(out[100 * 640 + 639] & 255, 128u);
  // Blend 0.8: 0.2 of the filtered value and 0.8 of the nearest one.
  host::software_present(img.data(), 320, 200, 0.8f, out.data(), 640, 400);
  int mixed = static_cast<int>(out[100 * 640 + 639] & 255);
  EXPECT_GT(mixed, 0.8 * 255 + 0.2 * 128);
  EXPECT_LT(mixed, 255);
}

}  // namespace
