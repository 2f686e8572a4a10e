// credit_screens_internal.h -- the credit screens' state and stages, for the part and its
// tests.
#pragma once
#include <cstdint>

#include "parts/credit_screens/credit_texts.h"

namespace parts::credit_screens {

constexpr int32_t kPictureWidth = 160, kPictureRows = 100;
constexpr int32_t kPictureHeader = 784;  // the picture format's header with its palette
constexpr int32_t kPictureBytes = kPictureHeader + kPictureWidth * kPictureRows;  // 16,784
constexpr int32_t kTextWidth = 320, kTextRows = 200;
constexpr int32_t kFirstLineRow = 16, kLineStep = 42;
constexpr int32_t kHoldFrames = 200;

struct CreditScreensState {
  int32_t glyph_offset[256], glyph_width[256];
  uint8_t credit_text_image[kTextWidth * kTextRows];
  uint8_t credit_picture_image[kTextWidth * kPictureRows];
  // Carried over for the rest of the program run: the pictures with their palettes moved up
  // by 16 entries under the grey ramp, done once.
  uint8_t credit_pictures[kCreditScreens * kPictureBytes];
  bool prepared;
};
extern CreditScreensState state;

// The glyph table from font (1,500 x 32 levels): each charset glyph in order from the next
// non-empty column to the next empty one, stopping at column 1,500; then the space.
void build_glyph_table(const uint8_t* font);
// The glyph table of the built-in font, the space, and the pictures' palettes reworked.
void prepare_credits();
// Draws text (the zero-separated lines of a credit text) into credit_text_image.
void draw_credit_text(const char* text);
// Clears rows 0..399 and draws the picture shifted right by shift (left when negative) over
// display rows 0..199 and the text image dropped by drop rows below row 200.
void draw_credit_frame(int32_t drop, int32_t shift);
// One screen: picture k with text k, slide in, hold, slide out. false: quit_flag ended it.
bool show_credit_screen(int32_t k);

}  // namespace parts::credit_screens
