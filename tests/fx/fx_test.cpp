// fx_test.cpp -- palette block upload, the 8.8 fade and tick, the picture decoder, the sine table,
// the kit's waits against the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

namespace {

using host::display;

TEST(PaletteBlock, WrapsPastEntry255AndLeavesTheIndexAfterTheLast) {
  uint8_t src[30];
  for (int i = 0; i < 30; i++) src[i] = static_cast<uint8_t>(i + 1);
  std::memset(display.palette, 0, sizeof display.palette);
  fx::set_palette_block(src, 250, 10);
  EXPECT_EQ(display.palette[250], (1u * 4) << 16 | (2u * 4) << 8 | 3u * 4);
  EXPECT_EQ(display.palette[3], (28u * 4) << 16 | (29u * 4) << 8 | 30u * 4);
  EXPECT_EQ(display.palette[4], 0u);
  EXPECT_EQ(display.dac_write_index, 4);
  fx::set_palette_block(src, 17, 0);
  EXPECT_EQ(display.dac_write_index, 17);
  EXPECT_EQ(display.palette[17], 0u);
}

TEST(Fade, SixtyThreeStepsOfOneReachFullAndTheTickAfterUploadsIt) {
  static int16_t delta[768];
  for (int16_t& d : delta) d = 256;
  host::reset_display(320, 200, 0.8f);
  display.fade_delta = delta;
  display.fade_steps = 63;
  for (int f = 0; f < 63; f++) fx::palette_tick();
  EXPECT_EQ(display.fade_steps, 0);
  EXPECT_EQ(display.fade_palette[0], 63);
  EXPECT_EQ(display.palette[0] >> 16 & 255, 62u * 4);  // one tick behind
  EXPECT_EQ(display.upload_pending, 1);
  fx::palette_tick();
  EXPECT_EQ(display.palette[0], 0x00FCFCFCu);
  EXPECT_EQ(display.upload_pending, 0);
  // One step more would give 64, which the port wraps to 0.
  display.fade_steps = 1;
  fx::fade_step();
  fx::palette_tick();
  EXPECT_EQ(display.palette[255], 0u);
}

TEST(Fade, NoStepsLeftChangesNothing) {
  host::reset_display(320, 200, 0.8f);
  display.fade_accum[5] = 0x1234;
  fx::fade_step();
  EXPECT_EQ(display.upload_pending, 0);
  EXPECT_EQ(display.fade_accum[5], 0x1234);
  EXPECT_EQ(display.upload_source, nullptr);
}

TEST(Fade, AccumulatorsWrapInSixteenBits) {
  static int16_t delta[768];
  for (int16_t& d : delta) d = 0x4000;
  host::reset_display(320, 200, 0.8f);
  display.fade_accum[0] = 0x7000;
  display.fade_delta = delta;
  display.fade_steps = 1;
  fx::fade_step();
  EXPECT_EQ(display.fade_accum[0], static_cast<int16_t>(0xB000));
  EXPECT_EQ(display.fade_palette[0], 0xB0);
}

// A picture with the given rows of code bytes and a two-colour palette.
std::vector<uint8_t> picture(const std::vector<std::vector<uint8_t>>& rows, int colours) {
  std::vector<uint8_t> p(16 + colours * 3, 0);
  p[2] = 64;
  p[4] = static_cast<uint8_t>(rows.size());
  p[6] = static_cast<uint8_t>(colours);
  p[7] = static_cast<uint8_t>(colours >> 8);
  int units = (16 + colours * 3 + 15) / 16;
  p[8] = static_cast<uint8_t>(units);
  for (int i = 0; i < colours * 3; i++) p[16 + i] = static_cast<uint8_t>(i % 64);
  p.resize(units * 16, 0);
  for (auto& r : rows) {
    p.push_back(static_cast<uint8_t>(r.size()));
    p.push_back(0);
    p.insert(p.end(), r.begin(), r.end());
  }
  return p;
}

TEST(Picture, DecodesRunsAndLiteralsRowByRow) {
  struct Case {
    std::vector<uint8_t> code;
    std::vector<uint8_t> pixels;
  } cases[] = {
      {{0x83, 0x05}, {5, 5, 5}},
      {{0x80, 0x09, 0x07}, {7}},
      {{0x01, 0x82, 0xC8, 0x7F}, {1, 0xC8, 0xC8, 0x7F}},
      {{}, {}},
  };
  std::vector<std::vector<uint8_t>> rows;
  for (auto& c : cases) rows.push_back(c.code);
  std::vector<uint8_t> pic = picture(rows, 256);
  for (size_t r = 0; r < rows.size(); r++) {
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    fx::decode_picture_row(out, static_cast<int32_t>(r), pic.data());
    for (size_t i = 0; i < cases[r].pixels.size(); i++)
      EXPECT_EQ(out[i], cases[r].pixels[i]) << "row " << r;
    EXPECT_EQ(out[cases[r].pixels.size()], 0xEE) << "row " << r;
  }
  uint8_t out[16];
  std::memset(out, 0xEE, sizeof out);
  fx::decode_picture_row(out, 4, pic.data());  // past the last row: nothing
  EXPECT_EQ(out[0], 0xEE);
}

TEST(Picture, RowMinusOneCopiesThePalette) {
  std::vector<uint8_t> pic = picture({{0x01}}, 256);
  std::vector<uint8_t> out(800, 0xEE);
  fx::decode_picture_row(out.data(), -1, pic.data());
  EXPECT_EQ(0, std::memcmp(out.data(), pic.data() + 16, 768));
  EXPECT_EQ(out[768], 0xEE);
}

// Bytes from outside: nothing is read past the picture or written past the destination.
TEST(Picture, BoundedDecodeStaysInsideBothBuffers) {
  std::vector<uint8_t> pic = picture({{0x83, 0x05}, {0x01, 0x02, 0x03}}, 2);
  const int32_t size = static_cast<int32_t>(pic.size());
  uint8_t out[8];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_TRUE(fx::decode_picture_row(out, 3, 1, pic.data(), size));
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(out[3], 0xEE);
  std::memset(out, 0xEE, sizeof out);
  EXPECT_FALSE(fx::decode_picture_row(out, 2, 0, pic.data(), size));  // a run of 3 into 2
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_FALSE(fx::decode_picture_row(out, 8, 1, pic.data(), size - 1));  // the last row cut
  EXPECT_FALSE(fx::decode_picture_row(out, 5, -1, pic.data(), size));     // 6 palette bytes
  EXPECT_FALSE(fx::decode_picture_row(out, 8, 0, pic.data(), 15));        // no whole header
  // A negative row length would walk backwards; a negative colour count is no palette.
  std::vector<uint8_t> bad = pic;
  bad[static_cast<size_t>(bad[8]) * 16 + 1] = 0xFF;
  EXPECT_FALSE(fx::decode_picture_row(out, 8, 1, bad.data(), size));
  bad = pic;
  bad[7] = 0x80;
  EXPECT_FALSE(fx::decode_picture_row(out, 8, -1, bad.data(), size));
  // Rows past the last are nothing, as in the unbounded form.
  EXPECT_TRUE(fx::decode_picture_row(out, 8, 2, pic.data(), size));
}

// A destination of no bytes (an empty buffer's null data): a picture of no colours and runs of
// length 0 fit and touch nothing (the sanitizer build fails on a null pointer handed on).
TEST(Picture, NoDestinationBytesTakesEmptyPaletteAndEmptyRuns) {
  std::vector<uint8_t> pic = picture({{0x80, 0x05, 0x80, 0x06}, {0x01}}, 0);
  const int32_t size = static_cast<int32_t>(pic.size());
  EXPECT_TRUE(fx::decode_picture_row(nullptr, 0, -1, pic.data(), size));
  EXPECT_TRUE(fx::decode_picture_row(nullptr, 0, 0, pic.data(), size));
  EXPECT_FALSE(fx::decode_picture_row(nullptr, 0, 1, pic.data(), size));
}

TEST(Sine, FullTurnOfAmplitude256TruncatedTowardsZero) {
  struct Case {
    int i, v;
  } cases[] = {{0, 0},   {1, 1},      {128, 181},  {256, 256},
               {512, 0}, {640, -181}, {768, -256}, {1023, -1}};
  for (const Case& c : cases) EXPECT_EQ(fx::sine_1024[c.i], c.v) << c.i;
}

// ---- waits

// A cue at a time between two ticks (the pacer's first tick comes one kTickNs after the clock's
// start, the later ones a kTickNs apart). After the free-running wait the next frame is presented
// as the cue is heard, the screen having been presented once a tick meanwhile; after the paced wait
// it waits for the tick after the cue's, and the picture presented on the cue's tick was the old
// one.
int presents_made;
uint64_t last_present_ns;
void note_present() {
  presents_made++;
  last_present_ns = platform::headless::now_ns();
}

TEST(Waits, FreeRunningHandsOverAtTheCuePacedOnTheTickAfter) {
  const uint64_t tick = host::kTickNs;
  for (bool free_running : {true, false}) {
    for (uint64_t cue : {3 * tick + tick / 4, 5 * tick + 3 * tick / 4}) {
      test::World world;
      host::wait_frame();  // the first tick, at 1 x kTickNs
      host::set_present_hook(note_present);
      presents_made = 0;
      auto heard = [cue] { return platform::headless::now_ns() >= cue; };
      if (free_running)
        fx::present_freely_until(heard);
      else
        fx::present_until(heard);
      int waited = presents_made;
      host::wait_frame();
      host::present_frame();
      uint64_t next = last_present_ns;
      host::set_present_hook(nullptr);
      SCOPED_TRACE(testing::Message() << (free_running ? "free" : "paced") << ", cue " << cue);
      if (free_running) {
        EXPECT_GE(next, cue);
        EXPECT_LT(next, cue + 50'000);                    // within a few polls of the cue
        EXPECT_EQ(waited, static_cast<int>(cue / tick));  // at ticks 1, 2, ... before the cue
      } else {
        EXPECT_EQ(next / tick, cue / tick + 2);
      }
    }
  }
}

}  // namespace
