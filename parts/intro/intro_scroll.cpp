// intro_scroll.cpp -- the landscape in the linear scroll buffer, the scroll step, and the XOR
// list that moves the credits one pixel right with every step so that they stand still.
#include <cstring>

#include "host/display.h"
#include "parts/intro/intro_internal.h"

namespace parts::intro {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kLandscapeTop = 50;  // buffer row of picture row 0
constexpr int kListBase = 35199;   // buffer offset of list offset 0 at position 0
constexpr int kFillAhead = 345;    // first new picture column, relative to the window
constexpr int kWindowRows = 400, kWindowColumns = 320;
constexpr int kTextFirstRow = 1, kTextLastRow = 183;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Puts picture column x (read linearly) of every picture row into both buffer rows of that row.
static void fill_column(const uint8_t* landscape, int32_t x) {
  uint8_t* b = state.scroll_buffer;
  for (int r = 0; r < kLandscapeRows; r++) {
    uint8_t v = landscape[r * kLandscapeWidth + x];
    b[(kLandscapeTop + 2 * r) * kBufferStride + x] = v;
    b[(kLandscapeTop + 2 * r + 1) * kBufferStride + x] = v;
  }
}

// The landscape's first picture columns into the scroll buffer.
void fill_landscape(const uint8_t* landscape) {
  for (int32_t x = 1; x <= kBufferStride; x++) fill_column(landscape, x);
}

// The window at scroll position p into display memory.
void copy_window(int32_t p) {
  for (int y = 0; y < kWindowRows; y++)
    std::memcpy(host::display.display_memory + y * kWindowColumns,
                state.scroll_buffer + y * kBufferStride + p, kWindowColumns);
}

// One pixel of scroll: list, new columns, window.
void scroll_step(int32_t p, bool with_list, const uint8_t* landscape) {
  IntroState& s = state;
  if (with_list)
    for (const uint16_t* e = s.xor_list; e[0] != kXorEnd; e += 2)
      s.scroll_buffer[kListBase + e[0] + p] ^= static_cast<uint8_t>(e[1]);
  if (p % 4 == 0)
    for (int32_t x = p + kFillAhead; x < p + kFillAhead + 4; x++) fill_column(landscape, x);
  copy_window(p);
  s.scroll_pos = p + 1;
}

// The page's horizontal differences, row by row, right to left.
int32_t build_xor_list() {
  IntroState& s = state;
  int32_t pairs = 0;
  for (int i = kTextFirstRow; i <= kTextLastRow; i++) {
    const uint8_t* row = s.text_buffer + i * kBufferStride;
    for (int n = kWindowColumns; n >= 1 && pairs < kXorPairs; n--)
      if (row[n] != row[n - 1]) {
        s.xor_list[2 * pairs] = static_cast<uint16_t>(i * kBufferStride + n);
        s.xor_list[2 * pairs + 1] = static_cast<uint16_t>(row[n] ^ row[n - 1]);
        pairs++;
      }
  }
  s.xor_list[2 * pairs] = kXorEnd;
  return pairs;
}

}  // namespace parts::intro
