// switch_off.cpp -- the picture the previous part left is switched off like an old
// television: a white flash, a vertical squeeze into a whitening band, one line that shrinks to
// the centre, and a dot that pulses for 60 frames. Runs its 121 ticks whatever the quit flag or
// the music say; the sequencer then holds the dot until the next section.
#include <cmath>
#include <cstring>

#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/parts.h"
#include "parts/switch_off/switch_off_internal.h"

namespace parts::switch_off {

// ---------------------------------------------------------------------------------------------
// Constants and globals
// ---------------------------------------------------------------------------------------------

constexpr int kViewCentre = 100;                     // view row of display lines 200 and 201
constexpr int kFirstSqueeze = 32, kLastSqueeze = 3;  // band heights in view rows
constexpr int kLineFirst = 20, kLineLast = 158, kLineStep = 3;
constexpr int kFlashFade = 3, kAfterFlashFade = 20;

SwitchOffState state;

// View row k of the buffer.
static uint8_t* view_row(int k) {
  SwitchOffState& s = state;
  return s.tv_buffer + s.view_start + k * s.view_stride;
}

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

void build_fades() {
  SwitchOffState& s = state;
  for (int w = 0; w < kFadeLevels; w++) {
    s.tv_fades[w][0] = s.tv_fades[w][1] = s.tv_fades[w][2] = 0;
    for (int i = 3; i < 768; i++)
      s.tv_fades[w][i] = static_cast<uint8_t>(((64 - w) * s.tv_palette[i] + 63 * w) / 64);
  }
}

void show_view() {
  SwitchOffState& s = state;
  uint8_t* mem = host::display.display_memory;
  if (s.view_double) {
    for (int k = 0; k < kPictureRows / 2; k++) {
      std::memcpy(mem + 2 * k * kWidth, view_row(k), kWidth);
      std::memcpy(mem + (2 * k + 1) * kWidth, view_row(k), kWidth);
    }
  } else {
    for (int k = 0; k < kPictureRows; k++) std::memcpy(mem + k * kWidth, view_row(k), kWidth);
  }
}

int dot_level(int e) {
  return static_cast<int>(std::cos(e / 120.0 * 3 * 2 * 3.1415926535) * 31 + 32);
}

// Palette entry index set straight in the palette as grey level l (6-bit) x 4.
static void set_grey(int index, int l) {
  uint32_t c = static_cast<uint32_t>(l * 4);
  host::display.palette[index] = c << 16 | c << 8 | c;
}

}  // namespace parts::switch_off

namespace parts {

// The part: flash (2 frames), squeeze (11), line (47), dot (60).
void switch_off_part() {
  using namespace switch_off;
  SwitchOffState& s = state;
  const uint8_t* mem = host::display.display_memory;

  // Set-up: the picture on the odd buffer rows, the palette read back, the fades.
  std::memset(s.tv_buffer, 0, sizeof s.tv_buffer);
  s.view_start = 0;
  s.view_double = false;
  for (int y = 0; y < kPictureRows; y++)
    std::memcpy(s.tv_buffer + (2 * y + 1) * kWidth, mem + y * kWidth, kWidth);
  fx::read_palette(s.tv_palette, 0, 256);
  s.view_stride = 2 * kWidth;
  build_fades();

  // Flash: black areas go white for one frame, then the picture a fifth of the way to white.
  host::wait_frame();
  s.view_double = true;
  fx::set_palette_block(s.tv_fades[kFlashFade], 0, 256);
  host::display.palette[0] = 0xFCFCFC;
  host::wait_frame();
  host::present_frame();
  fx::set_palette_block(s.tv_fades[kAfterFlashFade], 0, 256);
  s.view_stride = 4 * kWidth;
  host::wait_frame();
  host::present_frame();

  // Squeeze: the whole picture into n view rows around the centre, n shrinking by a sixth.
  for (int n = kFirstSqueeze; n >= kLastSqueeze; n = n * 5 / 6) {
    host::wait_frame();
    fx::set_palette_block(s.tv_fades[63 - n], 0, 256);
    for (int t = n / 2; t <= n; t++) {
      std::memset(view_row(kViewCentre - t), 0, kWidth);
      std::memset(view_row(kViewCentre + t), 0, kWidth);
    }
    for (int h = 0; h < n; h++)
      std::memcpy(view_row(kViewCentre - n / 2 + h),
                  s.tv_buffer + (2 * (kPictureRows * h / n) + 1) * kWidth, kWidth);
    show_view();
    host::present_frame();
  }

  // Line: one view row left, eaten from both ends towards column 160.
  std::memset(view_row(kViewCentre - 1), 0, kWidth);
  std::memset(view_row(kViewCentre + 1), 0, kWidth);
  uint8_t* line = view_row(kViewCentre);
  for (int q = kLineFirst; q <= kLineLast; q += kLineStep) {
    host::wait_frame();
    std::memset(line + q, 0, 4);
    std::memset(line + 317 - q, 0, 4);
    show_view();
    host::present_frame();
  }

  // Dot: colour 1 at the centre, pulsing in grey.
  line[kWidth / 2] = 1;
  for (int e = 0; e < kDotFrames; e++) {
    host::wait_frame();
    set_grey(1, dot_level(e));
    show_view();
    host::present_frame();
  }
}

}  // namespace parts
