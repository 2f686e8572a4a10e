// display_test.cpp -- the palette port, reset_display and the per-mode conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "host/display.h"

namespace {

using host::display;

// Red and blue channel bytes of a palette entry.
int red(int i) { return (display.palette[i] >> 16) & 255; }
int blue(int i) { return display.palette[i] & 255; }

TEST(PalettePort, ComponentsAreTimesFourAndWrapInEightBits) {
  // The port keeps the low eight bits of value * 4, so 65 gives 260 - 256 = 4 and 64 gives 0.
  struct Case {
    int value, channel;
  } cases[] = {{0, 0}, {1, 4}, {63, 252}, {64, 0}, {65, 4}, {127, 252}};
  for (const Case& c : cases) {
    host::dac_set_write_index(7);
    host::dac_write(c.value);
    // Green and blue must be written too: the third write brings the component back to red for the
    // next case.
    host::dac_write(0);
    host::dac_write(0);
    EXPECT_EQ(red(7), c.channel) << "value " << c.value;
  }
}

TEST(PalettePort, WritesRedGreenBlueIntoTheRightBytesAndLeavesTheFourth) {
  display.palette[9] = 0xAB000000u;
  host::dac_set_write_index(9);
  host::dac_write(10);
  host::dac_write(20);
  host::dac_write(30);
  EXPECT_EQ(display.palette[9], 0xAB000000u | 40u << 16 | 80u << 8 | 120u);
  EXPECT_EQ(display.dac_write_index, 10);
  EXPECT_EQ(display.dac_write_component, 0);
}

TEST(PalettePort, WriteIndexWrapsAt256) {
  host::dac_set_write_index(0);
  // 256 entries of three components take 768 writes, which bring the index back to 0.
  for (int i = 0; i < 768; i++) host::dac_write(1);
  EXPECT_EQ(display.dac_write_index, 0);
  EXPECT_EQ(display.dac_write_component, 0);
  host::dac_set_write_index(255);
  // 5, 6, 7 fill entry 255 and 8, 9, 10 go on into entry 0, so its blue is 10 * 4 = 40.
  for (int v : {5, 6, 7, 8, 9, 10}) host::dac_write(v);
  EXPECT_EQ(blue(255), 28);
  EXPECT_EQ(red(0), 32);
  EXPECT_EQ(blue(0), 40);
  EXPECT_EQ(display.dac_write_index, 1);
}

TEST(PalettePort, ReadIndexKeepsTheComponentUntilItPassesBlue) {
  host::dac_set_write_index(3);
  for (int v : {1, 2, 3, 4, 5, 6}) host::dac_write(v);
  // Setting the read index leaves the component alone, so the test puts it at red itself.
  display.dac_read_component = 0;
  host::dac_set_read_index(3);
  EXPECT_EQ(host::dac_read(), 1);
  host::dac_set_read_index(4);  // the component stays at green
  EXPECT_EQ(host::dac_read(), 5);
  EXPECT_EQ(host::dac_read(), 6);
  EXPECT_EQ(display.dac_read_index, 5);
  EXPECT_EQ(display.dac_read_component, 0);
  display.palette[255] = 0x00FCFCFCu;
  host::dac_set_read_index(255);
  for (int k = 0; k < 3; k++) EXPECT_EQ(host::dac_read(), 63);
  EXPECT_EQ(display.dac_read_index, 0);
}

TEST(ResetDisplay, ClearsThePerPartFieldsAndKeepsMemoryPaletteAndPorts) {
  static const int16_t delta[768] = {};
  display.display_memory[1234] = 77;
  display.display_start = 640;
  display.palette[5] = 0x123456;
  display.dac_write_index = 12;
  display.dac_read_component = 2;
  display.frame_counter = display.upload_pending = 9;
  display.fade_steps = 3;
  display.fade_delta = delta;
  display.upload_source = display.fade_palette;
  display.fade_accum[100] = 5;
  display.fade_palette[7] = 5;
  // Row 399 lies below the 350 rows of the new mode, so this pixel shows that the whole image is
  // cleared, not just the mode's part.
  display.colour_image[640 * 399] = 0xFFFFFF;
  host::reset_display(640, 350, 0.25f);
  EXPECT_EQ(display.mode_width, 640);
  EXPECT_EQ(display.mode_height, 350);
  EXPECT_EQ(display.blend_factor, 0.25f);
  EXPECT_EQ(display.frame_counter | display.upload_pending | display.fade_steps, 0);
  EXPECT_EQ(display.fade_delta, nullptr);
  EXPECT_EQ(display.upload_source, nullptr);
  EXPECT_EQ(display.fade_accum[100], 0);
  EXPECT_EQ(display.fade_palette[7], 0);
  EXPECT_EQ(display.colour_image[640 * 399], 0u);
  EXPECT_EQ(display.display_memory[1234], 77);
  EXPECT_EQ(display.display_start, 640u);
  EXPECT_EQ(display.palette[5], 0x123456u);
  EXPECT_EQ(display.dac_write_index, 12);
  EXPECT_EQ(display.dac_read_component, 2);
  // The display is shared by the tests and reset_display keeps the start, so it is put back by
  // hand.
  display.display_start = 0;
}

// Fills display memory with a pattern and converts it in the given mode.
void convert_pattern(int w, int h, uint32_t start) {
  // The reset also blackens colour_image, so a pixel the conversion does not write stays 0.
  host::reset_display(w, h, 0.8f);
  // The added 0x100000 keeps entry 0 from being black; no converted pixel can pass for an
  // untouched one.
  for (int i = 0; i < 256; i++) display.palette[i] = 0x010101u * i + 0x100000u;
  // i * 7 alone repeats every 256 bytes; the i >> 9 term shifts the pattern every 512, so that a
  // wrong start or row offset shows up.
  for (int i = 0; i < host::kDisplayBytes; i++)
    display.display_memory[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  display.display_start = start;
  host::convert_frame();
}

TEST(Conversion, EachModeFillsItsRowsAndLeavesTheRestBlack) {
  struct Case {
    int w, h;
    uint32_t start;
  } cases[] = {{320, 200, 0}, {320, 400, 3200}, {640, 350, 480000 - 640 * 350}};
  // The last case starts at 480000 - 224000 = 256000, so its picture ends exactly at byte 480000.
  for (const Case& c : cases) {
    convert_pattern(c.w, c.h, c.start);
    const uint8_t* src = display.display_memory + c.start;
    bool same = true, black = true;
    for (int y = 0; y < 400; y++)
      for (int x = 0; x < 640; x++) {
        // Image rows are 640 pixels apart in every mode, while source rows are only c.w bytes
        // apart.
        uint32_t v = display.colour_image[y * 640 + x];
        if (x < c.w && y < c.h)
          same &= v == display.palette[src[y * c.w + x]];
        else
          black &= v == 0;
      }
    EXPECT_TRUE(same) << c.w << "x" << c.h;
    EXPECT_TRUE(black) << c.w << "x" << c.h;
  }
  display.display_start = 0;
}

TEST(Conversion, AnUnknownModeConvertsNothing) {
  // 320x240 passes through the same reset and palette, which has no zero entry, so an all-zero
  // image means that nothing was written.
  convert_pattern(320, 240, 0);
  for (uint32_t v : display.colour_image) ASSERT_EQ(v, 0u);
}

}  // namespace
