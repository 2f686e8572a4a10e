// placeholder.cpp -- stand-in for a part that is not built yet: its row number in big digits
// on a dark blue field for two seconds, so the whole sequence runs end to end.
#include <cstring>

#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"

namespace host {

constexpr int kPlaceholderFrames = 140;

// 3x5 digits, one row per byte, bit 2 the left column.
static const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

static void draw_digit(int digit, int x0, int y0, int cell) {
  DisplayState& d = display;
  for (int r = 0; r < 5; r++)
    for (int c = 0; c < 3; c++)
      if (kDigits[digit][r] & (4 >> c))
        for (int y = 0; y < cell; y++)
          std::memset(d.display_memory + (y0 + r * cell + y) * d.mode_width + x0 + c * cell, 1,
                      cell);
}

void placeholder_part() {
  DisplayState& d = display;
  d.display_start = 0;
  std::memset(d.display_memory, 0, static_cast<size_t>(d.mode_width) * d.mode_height);
  dac_set_write_index(0);
  const uint8_t colours[6] = {0, 0, 16, 63, 63, 63};
  for (uint8_t c : colours) dac_write(c);
  int cell = d.mode_height / 10;
  int digits = current_row >= 10 ? 2 : 1;
  int x = (d.mode_width - digits * 4 * cell + cell) / 2;
  int y = (d.mode_height - 5 * cell) / 2;
  if (digits == 2) {
    draw_digit(current_row / 10, x, y, cell);
    x += 4 * cell;
  }
  draw_digit(current_row % 10, x, y, cell);
  for (int f = 0; f < kPlaceholderFrames && !quit_flag; f++) {
    wait_frame();
    present_frame();
  }
}

}  // namespace host
