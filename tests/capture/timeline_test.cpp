// timeline_test.cpp -- a timeline's hashes are those of the picture on screen however they are
// worked out: presents and frames through the display, with a backend that reads the image and
// with one that does not (the picture then kept as index pixels and palette and not converted),
// against the hashes of an image converted at every present, as a window shows it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/display.h"
#include "platform/headless/headless.h"
#include "tests/world.h"
#include "tools/capture/capture_io.h"
#include "tools/capture/capture_timeline.h"

namespace {

// One stretch of a run: the display changed, then presents (each seed fills the display memory
// and the palette anew; -1 leaves them), then a frame; the whole done `repeat` times, the seeds
// going up by one each time.
struct Step {
  const char* what;
  int reset_w = 0, reset_h = 0;  // reset_display to this mode first (0: none)
  int mode_w = 0, mode_h = 0;    // then this mode set directly, without a reset (0: none)
  uint32_t start = 0;
  std::vector<int> presents;
  int repeat = 1;
};

// Memory with black stretches, a palette as the port leaves it (entry 0 black) but for some
// seeds: entry 0 not black, or fourth bytes set as only a direct write can.
void fill(int seed) {
  host::DisplayState& d = host::display;
  uint32_t r = 99u + static_cast<uint32_t>(seed);
  for (int i = 0; i < host::kDisplayBytes; i++) {
    r = r * 1103515245u + 12345u;
    bool black = (i + seed * 11) % 320 < 100 || (r >> 16) % 4 == 0;
    d.display_memory[i] = black ? 0 : static_cast<uint8_t>(r >> 24);
  }
  for (int i = 0; i < 256; i++)
    d.palette[i] =
        (static_cast<uint32_t>(i + seed) * 4 & 0xfc) << 16 | (i * 8 & 0xfc) << 8 | (i * 12 & 0xfc);
  if (seed % 7 == 3) d.palette[0] = 0x00203040;
  if (seed % 11 == 5) d.palette[9] |= 0x01000000;
}

// The image as a window shows it: every present converts, in the modes conversions know.
struct Screen {
  std::vector<uint32_t> image = std::vector<uint32_t>(640 * 400, 0);
  capture::PictureHashes hashes{capture::fnv1a(image.data(), image.size() * 4), capture::kFnvBasis};

  void clear() { std::fill(image.begin(), image.end(), 0); }
  void present() {
    const host::DisplayState& d = host::display;
    int w = d.mode_width, h = d.mode_height;
    bool known = (w == 320 && (h == 200 || h == 400)) || (w == 640 && h == 350);
    bool fits = d.display_start + static_cast<int64_t>(w) * h <= host::kDisplayBytes;
    const uint8_t* src = d.display_memory + d.display_start;
    if (known)  // (reading past the memory as the conversion does when the picture runs past)
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) image[y * 640 + x] = d.palette[src[y * w + x]];
    hashes = {capture::fnv1a(image.data(), image.size() * 4),
              capture::fnv1a(src, fits ? static_cast<size_t>(w) * h : 0)};
  }
};

std::vector<Step> steps() {
  return {
      {"the first frame, before any present", 0, 0, 0, 0, 0, {}},
      {"a 320x400 picture", 320, 400, 0, 0, 0, {1}},
      {"the same picture again", 0, 0, 0, 0, 0, {-1}},
      {"frames without a present", 0, 0, 0, 0, 0, {}, 300},
      {"320x200 set without a reset: rows 200-399 stand", 0, 0, 320, 200, 0, {2}},
      {"two pictures in one frame", 0, 0, 0, 0, 0, {3, 4}},
      {"another, then the one before again", 0, 0, 0, 0, 0, {5, 4}},
      {"a run of new pictures, some with other entries 0 or fourth bytes",
       320,
       200,
       0,
       0,
       0,
       {10},
       80},
      {"a 640x350 picture from a display start", 640, 350, 0, 0, 64000, {100}},
      {"320x400 without a reset after 640x350: the columns right of 320 stand",
       0,
       0,
       320,
       400,
       0,
       {108},
       2},
      {"a mode no conversion knows: the picture stands", 0, 0, 360, 240, 0, {101}},
      {"an unknown mode past the memory after a reset: all black, no pixels",
       640,
       960,
       0,
       0,
       8,
       {102}},
      {"320x200 after the reset", 0, 0, 320, 200, 0, {103}},
      {"320x400 without a reset", 0, 0, 320, 400, 0, {104}},
      {"320x200 without a reset: the rows of the last 320x400 stand", 0, 0, 320, 200, 0, {105}, 3},
      {"a picture running past the memory", 0, 0, 0, 0, 614400 - 64000 + 8, {106}},
      {"320x400 again, drawn whole", 0, 0, 320, 400, 0, {107}, 40},
  };
}

// Runs the steps into a timeline file and compares each line's hashes with the screen's.
void run_steps(bool keep_picture) {
  test::World world(320, 200);
  platform::headless::set_keep_picture(keep_picture);
  host::set_present_hook(capture::timeline_present);
  std::string path = ::testing::TempDir() + "timeline_test.tsv";
  ASSERT_TRUE(capture::timeline_open(path.c_str()));
  Screen screen;
  struct Want {
    const char* what;
    capture::PictureHashes hashes;
  };
  std::vector<Want> want;
  for (const Step& s : steps()) {
    for (int i = 0; i < s.repeat; i++) {
      host::DisplayState& d = host::display;
      if (s.reset_w) {
        host::reset_display(s.reset_w, s.reset_h, 0.8f);
        screen.clear();
      }
      if (s.mode_w) {
        d.mode_width = s.mode_w;
        d.mode_height = s.mode_h;
      }
      d.display_start = s.start;
      for (int seed : s.presents) {
        if (seed >= 0) fill(seed + i);
        host::present_frame();
        screen.present();
      }
      capture::TimelineFrame f{};
      f.frame = want.size();
      capture::timeline_frame(f);
      want.push_back({s.what, screen.hashes});
    }
  }
  ASSERT_TRUE(capture::timeline_close());
  ASSERT_TRUE(capture::timeline_commit());
  host::set_present_hook(nullptr);

  FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  char line[512];
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);  // the header
  size_t n = 0;
  for (; std::fgets(line, sizeof line, file); n++) {
    ASSERT_LT(n, want.size());
    // Columns 12 and 13: pixels_hash, image_hash.
    char* p = line;
    for (int tab = 0; tab < 11; tab++) p = std::strchr(p, '\t') + 1;
    uint64_t pixels = std::strtoull(p, &p, 16), image = std::strtoull(p + 1, nullptr, 16);
    EXPECT_EQ(pixels, want[n].hashes.pixels) << want[n].what << " (frame " << n << ")";
    EXPECT_EQ(image, want[n].hashes.image) << want[n].what << " (frame " << n << ")";
  }
  EXPECT_EQ(n, want.size());
  std::fclose(file);
  std::remove(path.c_str());
}

TEST(CaptureTimeline, HashesAreThoseOfTheScreenWithTheImageLeftUnconverted) { run_steps(false); }

TEST(CaptureTimeline, HashesAreThoseOfTheScreenWithTheImageConverted) { run_steps(true); }

}  // namespace
