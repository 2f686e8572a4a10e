// presenter_paths_test.cpp -- the software presenter's fast loop against its plain one (the
// browser build's): the same bits at every size, mode and blend, and drawn in bands of rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "present/presenter.h"

namespace {

std::vector<uint32_t> noise_image() {
  std::vector<uint32_t> img(640 * 400);
  uint32_t seed = 987654321;
  for (uint32_t& p : img) p = (seed = seed * 1664525u + 1013904223u) >> 8;
  return img;
}

std::vector<uint32_t> present(const std::vector<uint32_t>& img, int mode_w, int mode_h, float blend,
                              int w, int h, bool plain) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0xDEADBEEF);
  present::set_software_present_plain(plain);
  present::software_present(img.data(), mode_w, mode_h, blend, out.data(), w, h);
  present::set_software_present_plain(false);
  return out;
}

// Sizes that enlarge by whole and by odd factors, that shrink (the fast loop gathers there
// instead of permuting), with widths that end inside a group of eight columns, and rows whose
// start is not 32-byte aligned (no streamed stores).
TEST(PresenterPaths, FastLoopGivesThePlainLoopsBits) {
  std::vector<uint32_t> img = noise_image();
  struct Case {
    int mode_w, mode_h, w, h;
    float blend;
  } cases[] = {
      {320, 200, 1920, 1080, 0.8f}, {320, 400, 1920, 1080, 0.8f}, {640, 350, 1920, 1080, 0.8f},
      {320, 200, 1280, 720, 0.0f},  {640, 350, 1366, 768, 0.3f},  {320, 400, 1001, 643, 0.5f},
      {640, 350, 300, 180, 0.8f},   {320, 200, 641, 401, 1.0f},   {640, 350, 3840, 2160, 0.8f},
      {320, 200, 333, 207, 0.6f},   {640, 350, 700, 450, 0.0f},   {320, 400, 2048, 1280, 0.97f},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> fast = present(img, c.mode_w, c.mode_h, c.blend, c.w, c.h, false);
    std::vector<uint32_t> plain = present(img, c.mode_w, c.mode_h, c.blend, c.w, c.h, true);
    size_t differ = 0, first = 0;
    for (size_t i = fast.size(); i-- > 0;)
      if (fast[i] != plain[i]) differ++, first = i;
    EXPECT_EQ(differ, 0u) << c.mode_w << "x" << c.mode_h << " at " << c.w << "x" << c.h
                          << ", blend " << c.blend << ": first at (" << first % c.w << ", "
                          << first / c.w << ")";
  }
}

// Bands of rows, at any offset and of any height, written with a pitch wider than a row, give
// the whole picture's rows; inside_only leaves the black around the rectangle untouched.
TEST(PresenterPaths, BandsOfRowsMatchTheWholePicture) {
  std::vector<uint32_t> img = noise_image();
  const int w = 1366, h = 768, pitch = 1400;
  std::vector<uint32_t> whole(static_cast<size_t>(w) * h);
  present::software_present(img.data(), 640, 350, 0.8f, whole.data(), w, h);
  for (bool inside_only : {false, true}) {
    const uint32_t kUntouched = 0x00ABCDEF;
    std::vector<uint32_t> bands(static_cast<size_t>(pitch) * h, kUntouched);
    for (int first = 0, count = 1; first < h; first += count, count = count * 3 % 97 + 1)
      present::software_present_rows(img.data(), 640, 350, 0.8f, w, h, first, count,
                                     bands.data() + static_cast<size_t>(first) * pitch, pitch,
                                     inside_only);
    long wrong = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < pitch; x++) {
        uint32_t got = bands[static_cast<size_t>(y) * pitch + x];
        uint32_t want = x < w ? whole[static_cast<size_t>(y) * w + x] : kUntouched;
        if (inside_only && want == 0) want = kUntouched;
        wrong += got != want;
      }
    EXPECT_EQ(wrong, 0) << (inside_only ? "inside only" : "whole rows");
  }
}

// An output row reads exactly the image rows it is said to: changing any other row leaves it.
TEST(PresenterPaths, RowSourceNamesTheImageRowsARowReads) {
  std::vector<uint32_t> img = noise_image();
  const int w = 1280, h = 720;
  std::vector<uint32_t> before(static_cast<size_t>(w) * h), after(before.size());
  present::software_present(img.data(), 320, 400, 0.5f, before.data(), w, h);
  const int changed = 123;
  for (int x = 0; x < 640; x++) img[changed * 640 + x] ^= 0x00FFFFFF;
  present::software_present(img.data(), 320, 400, 0.5f, after.data(), w, h);
  int mismatches = 0;
  for (int y = 0; y < h; y++) {
    int lo = 0, hi = -1;
    bool reads = present::software_present_row_source(320, 400, w, h, y, &lo, &hi);
    bool differs = false;
    for (int x = 0; x < w; x++) differs |= before[y * w + x] != after[y * w + x];
    bool said = reads && lo <= changed && changed <= hi;
    mismatches += differs != said;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
