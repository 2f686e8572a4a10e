// flash_anim_test.cpp -- the animation's frame decoder (skips, runs, 16-byte frames),
// its white levels, and the built-in stream.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "parts/flash_anim/flash_anim_internal.h"

namespace {

using namespace parts::flash_anim;

std::vector<uint8_t> pixels(kFramePixels, 0xEE);

// Decodes code (padded with zeros to 64 bytes) from pos into fresh pixels; returns next pos.
int32_t decode(std::vector<uint8_t> code, int32_t pos = 0) {
  code.resize(64, 0);
  std::fill(pixels.begin(), pixels.end(), 0xEE);
  return decode_frame(code.data(), static_cast<int32_t>(code.size()), pos, pixels.data());
}

TEST(FlashAnim, SkipsRunsAndTheEndOfAFrame) {
  // -128 skips 128 pixels; then three of 5.
  decode({0x80, 3, 5, 0});
  EXPECT_EQ(pixels[127], 0xEE);
  EXPECT_EQ(pixels[128], 5);
  EXPECT_EQ(pixels[130], 5);
  EXPECT_EQ(pixels[131], 0xEE);
  // Two skips in a row add up.
  decode({0xFE, 0xFD, 1, 9, 0});
  EXPECT_EQ(pixels[4], 0xEE);
  EXPECT_EQ(pixels[5], 9);
  EXPECT_EQ(pixels[6], 0xEE);
  // A run of 127, and a run value that looks like a skip.
  decode({127, 0x80, 0});
  EXPECT_EQ(pixels[126], 0x80);
  EXPECT_EQ(pixels[127], 0xEE);
}

TEST(FlashAnim, FramesStartOnMultiplesOf16) {
  struct Case {
    std::vector<uint8_t> code;
    int32_t pos, next;
  } cases[] = {
      {{0}, 0, 16},                                                  // just the end
      {{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 0xFF, 0}, 0, 16},  // ends exactly at 16
      {{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 0}, 0, 32},  // one byte past 16
      {std::vector<uint8_t>(16, 0), 16, 32},                         // counted from its start
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.code, c.pos), c.next) << c.code.size();
}

TEST(FlashAnim, CodeNeverWritesPastTheFrame) {
  std::vector<uint8_t> code;
  for (int i = 0; i < 500; i++) code.insert(code.end(), {0x80});
  code.insert(code.end(), {100, 7, 0});  // 64,000 skipped, then a run beyond the end
  std::vector<uint8_t> big(kFramePixels + 16, 0xEE);
  decode_frame(code.data(), static_cast<int32_t>(code.size()), 0, big.data());
  EXPECT_EQ(big[kFramePixels], 0xEE);
  // A stream that ends without its 0 ends the frame there.
  uint8_t cut[] = {3, 4, 2};
  EXPECT_EQ(decode_frame(cut, 3, 0, pixels.data()), 16);
}

TEST(FlashAnim, WhiteLevels) {
  // The flash halves away over steps 1-6, the animation shows its own colours over 7-29, rises
  // towards white over 30-40 and is held white over 41-45.
  for (int s = 1; s <= 6; s++) EXPECT_EQ(kBrightness[s], 64 >> s) << s;
  for (int s = 7; s <= 29; s++) EXPECT_EQ(kBrightness[s], 0) << s;
  for (int s = 30; s <= 40; s++) {
    EXPECT_GT(kBrightness[s], kBrightness[s - 1]) << s;
    EXPECT_LT(kBrightness[s], 63) << s;
  }
  for (int s = 41; s <= 45; s++) EXPECT_EQ(kBrightness[s], 63) << s;
  uint8_t p[768], out[768];
  for (int i = 0; i < 768; i++) p[i] = static_cast<uint8_t>(i % 64);
  build_white_fade(p, 0, out);
  EXPECT_EQ(std::memcmp(p, out, 768), 0);
  build_white_fade(p, 63, out);
  EXPECT_EQ(out[0], 62);  // (63 x 63 + 0) / 64
  EXPECT_EQ(out[63], 63);
  build_white_fade(p, 32, out);
  EXPECT_EQ(out[10], (32 * 63 + 32 * 10) / 64);
}

// Pixels a frame's code covers, or -1 if the code is malformed.
int32_t frame_coverage(const uint8_t* s, int32_t size, int32_t pos) {
  int32_t n = 0;
  while (pos < size) {
    int8_t b = static_cast<int8_t>(s[pos++]);
    if (b == 0) return n;
    if (b < 0)
      n += -b;
    else {
      n += b;
      pos++;
    }
  }
  return -1;
}

TEST(FlashAnim, BuiltInStreamHas40AlignedFramesOf64000Pixels) {
  data::Blob s = DATA_BLOB(flash_anim_stream_bin);
  EXPECT_EQ(DATA_BLOB(flash_anim_palette_bin).size, 768);
  int32_t pos = 0;
  std::vector<uint8_t> frame(kFramePixels, 0);
  for (int f = 0; f < kFrames; f++) {
    ASSERT_LT(pos, s.size);
    int32_t covered = frame_coverage(s.bytes, s.size, pos);
    ASSERT_EQ(covered, kFramePixels) << f;
    pos = decode_frame(s.bytes, s.size, pos, frame.data());
    ASSERT_EQ(pos % 16, 0);
  }
  EXPECT_EQ(pos, s.size);
}

}  // namespace

#include "host/display.h"
#include "host/host.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

namespace {

TEST(FlashAnim, QuitDuringTheWaitClearsTheScreenAndPresentsNothing) {
  test::World world(320, 200, 1.0f);
  std::memset(host::display.display_memory, 7, host::kDisplayBytes);
  host::quit_flag = true;
  parts::flash_anim_part();
  EXPECT_EQ(platform::headless::last_picture().presents, 0u);
  EXPECT_EQ(host::display.display_memory[12345], 0);
}

}  // namespace
