// credit_screens.cpp -- twenty-one credit screens, each a small picture sliding in from
// the right over its names rising from below, a hold, and the picture accelerating away to
// the left while the names drop. The part does not follow the music: 21 x 362 ticks, 361 of
// them presented.
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/credit_screens/credit_screens_internal.h"
#include "parts/parts.h"

namespace parts::credit_screens {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr int32_t kScreenBytes = 128000;  // rows 0..399 of the 320-wide mode
constexpr int32_t kSlideStart = 25600;
constexpr int32_t kSpeedStep = 15;
constexpr int32_t kMovedEntries = 240, kGreyEntries = 10;
constexpr int32_t kMaxLines = 4;  // lines of 32 rows every 42 from row 16 fit 200 rows

CreditScreensState state;

// ---------------------------------------------------------------------------------------------
// Preparation (once per program run)
// ---------------------------------------------------------------------------------------------

// Whether font column c is 0 in all 32 rows.
static bool column_empty(const uint8_t* font, int32_t c) {
  for (int32_t r = 0; r < kCreditsFontRows; r++)
    if (font[r * kCreditsFontColumns + c]) return false;
  return true;
}

void build_glyph_table(const uint8_t* font) {
  CreditScreensState& s = state;
  int32_t c = 0;
  for (const char* p = kCreditsCharset; *p; p++) {
    while (c < kCreditsFontColumns && column_empty(font, c)) c++;
    int32_t start = c;
    while (c < kCreditsFontColumns && !column_empty(font, c)) c++;
    s.glyph_offset[static_cast<uint8_t>(*p)] = start;
    s.glyph_width[static_cast<uint8_t>(*p)] = c - start;
    if (c >= kCreditsFontColumns) break;
  }
  s.glyph_offset[uint8_t{' '}] = kCreditsSpaceOffset;
  s.glyph_width[uint8_t{' '}] = kCreditsSpaceWidth;
}

void prepare_credits() {
  CreditScreensState& s = state;
  build_glyph_table(DATA_BLOB(credit_screens_credits_font_bin).bytes);
  std::memcpy(s.credit_pictures, DATA_BLOB(credit_screens_credit_pictures_bin).bytes,
              sizeof s.credit_pictures);
  for (int32_t k = 0; k < kCreditScreens; k++) {
    uint8_t* palette = s.credit_pictures + k * kPictureBytes + 16;
    std::memmove(palette + 16 * 3, palette, kMovedEntries * 3);
    for (int32_t e = 0; e < kGreyEntries; e++)
      palette[e * 3] = palette[e * 3 + 1] = palette[e * 3 + 2] = static_cast<uint8_t>(7 * e);
  }
  s.prepared = true;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void draw_credit_text(const char* text) {
  CreditScreensState& s = state;
  const uint8_t* font = DATA_BLOB(credit_screens_credits_font_bin).bytes;
  const char* line = text;
  for (int32_t j = 0; j < kMaxLines && (j == 0 || *line); j++) {
    int32_t w = 0;
    for (const char* p = line; *p; p++) w += s.glyph_width[static_cast<uint8_t>(*p)] + 2;
    int32_t x = kTextWidth / 2 - w / 2;
    uint8_t* rows = s.credit_text_image + (kFirstLineRow + kLineStep * j) * kTextWidth;
    for (const char* p = line; *p; p++) {
      uint8_t ch = static_cast<uint8_t>(*p);
      const uint8_t* glyph = font + s.glyph_offset[ch];
      for (int32_t col = 0; col < s.glyph_width[ch]; col++, x++) {
        if (x < 0 || x >= kTextWidth) continue;  // only a line too wide for the screen
        for (int32_t r = 0; r < kCreditsFontRows; r++)
          rows[r * kTextWidth + x] = glyph[r * kCreditsFontColumns + col];
      }
      x += 2;
    }
    line += std::strlen(line) + 1;
  }
}

void draw_credit_frame(int32_t drop, int32_t shift) {
  CreditScreensState& s = state;
  uint8_t* m = host::display.display_memory;
  std::memset(m, 0, kScreenBytes);
  for (int32_t i = 0; i < kTextRows; i++) {
    const uint8_t* picture = s.credit_picture_image + (i / 2) * kTextWidth;
    uint8_t* row = m + i * kTextWidth;
    if (shift >= 0)
      std::memcpy(row + shift, picture, static_cast<size_t>(kTextWidth - shift));
    else
      std::memcpy(row, picture - shift, static_cast<size_t>(kTextWidth + shift));
    if (kTextRows + drop + i < 2 * kTextRows)
      std::memcpy(m + (kTextRows + drop + i) * kTextWidth, s.credit_text_image + i * kTextWidth,
                  kTextWidth);
  }
}

bool show_credit_screen(int32_t k) {
  CreditScreensState& s = state;
  const uint8_t* picture = s.credit_pictures + k * kPictureBytes;
  std::memset(host::display.display_memory, 0, kScreenBytes);
  std::memset(s.credit_text_image, 0, sizeof s.credit_text_image);
  std::memset(s.credit_picture_image, 0, sizeof s.credit_picture_image);
  host::wait_frame();
  fx::set_palette_block(picture + 16, 0, 256);
  draw_credit_text(kCreditTexts[k]);
  const uint8_t* pixels = picture + kPictureHeader;
  for (int32_t y = 0; y < kPictureRows; y++)
    for (int32_t x = 0; x < kPictureWidth; x++)
      s.credit_picture_image[y * kTextWidth + 80 + x] =
          static_cast<uint8_t>(pixels[y * kPictureWidth + x] + 16);
  // Slide in: both slow down as they arrive.
  for (int32_t v = kSlideStart; v > 0; v = v * 12 / 13) {
    if (host::quit_flag) return false;
    host::wait_frame();
    draw_credit_frame(v >> 7, v / 80);
    host::present_frame();
  }
  for (int32_t t = 0; t < kHoldFrames; t++) {
    if (host::quit_flag) return false;
    host::wait_frame();
    host::present_frame();
  }
  // Slide out, faster every frame.
  for (int32_t pos = 0, speed = 0; pos < kSlideStart; pos += speed, speed += kSpeedStep) {
    if (host::quit_flag) return false;
    host::wait_frame();
    draw_credit_frame(pos / 128, -(pos / 80));
    host::present_frame();
  }
  return true;
}

}  // namespace parts::credit_screens

namespace parts {

// The part: the 21 screens in order; the preparation only on the first run of the program.
void credit_screens_part() {
  using namespace credit_screens;
  std::memset(host::display.display_memory, 0, sizeof host::display.display_memory);
  if (!state.prepared) prepare_credits();
  for (int32_t k = 0; k < kCreditScreens; k++)
    if (host::quit_flag || !show_credit_screen(k)) return;
}

}  // namespace parts
