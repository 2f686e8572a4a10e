// switch_off_internal.h -- the television switch-off: its work buffer, fades and view,
// for the part and its tests.
#pragma once
#include <cstdint>

namespace parts::switch_off {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kWidth = 320, kPictureRows = 400;
constexpr int kBufferRows = 1600;  // tv_buffer: 512,000 bytes; row 0 stays blank
constexpr int kFadeLevels = 64;
constexpr int kDotFrames = 60;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct SwitchOffState {
  uint8_t tv_buffer[kBufferRows * kWidth];  // picture row y at buffer row 2y + 1
  uint8_t tv_palette[768];                  // the palette found at the start, 6-bit
  uint8_t tv_fades[kFadeLevels][768];       // level w: w / 64 of the way to white, entry 0 black
  int32_t view_start, view_stride;          // view row k starts at view_start + k x view_stride
  bool view_double;                         // view rows 0..199 twice each, else rows 0..399 once
};
extern SwitchOffState state;

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// tv_fades from tv_palette.
void build_fades();
// The view into display memory.
void show_view();
// Grey level of the pulsing dot at frame e (0..59): 1.5 cosine cycles from 63 down to 1 and back.
int dot_level(int e);

}  // namespace parts::switch_off
