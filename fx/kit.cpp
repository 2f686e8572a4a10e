// kit.cpp -- waits, palette read-back, stepping, the fade from white and crossfading.
#include "fx/kit.h"

#include <cstring>

#include "fx/fx.h"
#include "platform/platform.h"

namespace fx {

bool present_frames(int32_t n, OnQuit on_quit) {
  // With finish the flag is not tested here, so all n frames run, but the result is still false if
  // quit was set meanwhile.
  for (int32_t i = 0; i < n && (on_quit == OnQuit::finish || !host::quit_flag); i++) {
    host::wait_frame();
    host::present_frame();
  }
  return !host::quit_flag;
}

bool wait_frames(int32_t n, OnQuit on_quit) {
  for (int32_t i = 0; i < n && (on_quit == OnQuit::finish || !host::quit_flag); i++)
    host::wait_frame();
  return !host::quit_flag;
}

void present_palette(const uint8_t* rgb, uint8_t first, int32_t count) {
  host::wait_frame();
  set_palette_block(rgb, first, count);
  host::present_frame();
}

void poll_rest() { platform::rest(); }

void free_run_step(FreeRun& run) {
  uint64_t now = platform::clock_ns();
  // A zeroed FreeRun presents on its first step, whatever the clock says.
  if (run.presented && now < run.next_ns) {
    poll_rest();
    return;
  }
  host::present_frame();
  run.presented = true;
  // Counted from now, not from the old due time, so a late step delays later presents instead of
  // bunching them.
  run.next_ns = now + host::kTickNs;
}

void read_palette(uint8_t* rgb, uint8_t first, int32_t count) {
  host::dac_set_read_index(first);
  for (int32_t k = 0; k < 3 * count; k++) rgb[k] = static_cast<uint8_t>(host::dac_read());
}

// Moves each work[i] by at most cap towards target[i * stride] (stride 0: one level for all).
static bool step_each(uint8_t* work, const uint8_t* target, int32_t stride, int32_t bytes,
                      int32_t cap) {
  bool differs = false;
  for (int32_t i = 0; i < bytes; i++) {
    int32_t goal = target[i * stride];
    // Signed, so components move both ways without overshooting: with cap 4 and goal 63, work 10
    // becomes 14 and work 62 becomes 63.
    int32_t d = goal - work[i];
    if (d > cap) d = cap;
    if (d < -cap) d = -cap;
    work[i] = static_cast<uint8_t>(work[i] + d);
    // Tested after the move, so the call that brings the last component home already returns
    // false.
    differs |= work[i] != goal;
  }
  return differs;
}

bool step_towards(uint8_t* work, const uint8_t* target, int32_t bytes, int32_t cap) {
  return step_each(work, target, 1, bytes, cap);
}

bool step_towards_level(uint8_t* work, uint8_t level, int32_t bytes, int32_t cap) {
  return step_each(work, &level, 0, bytes, cap);
}

void present_fade_from_white(uint8_t* work, const uint8_t* target, int32_t count, int32_t steps) {
  // Both ends are shown, and steps, the divisor, must not be 0. A target of 21 in 4 steps gives
  // 63, 52, 42, 31, 21.
  for (int32_t k = 0; k <= steps; k++) {
    for (int32_t i = 0; i < 3 * count; i++) work[i] = white_fade_component(k, steps, target[i]);
    present_palette(work, 0, count);
  }
}

void present_picture_from_white(const uint8_t* picture, int32_t rows, int32_t width,
                                uint8_t* palette, uint8_t* work, int32_t count, int32_t steps) {
  std::memset(palette, 0, 768);
  // This overload knows no destination size, so the test keeps the copy within 768 bytes; more
  // colours leave the palette all zero.
  if (picture_header(picture).colours <= 256) decode_picture_row(palette, -1, picture);
  for (int32_t k = 0; k < rows; k++)
    decode_picture_row(host::display.display_memory + k * width, k, picture);
  present_fade_from_white(work, palette, count, steps);
}

void crossfade(uint8_t* out, const uint8_t* from, const uint8_t* to, int32_t bytes, int32_t k,
               int32_t steps) {
  // The difference may be negative: 40 to 10 at k 1 of 4 adds -30 / 4 = -7, giving 33.
  for (int32_t i = 0; i < bytes; i++)
    out[i] = static_cast<uint8_t>(from[i] + (to[i] - from[i]) * k / steps);
}

}  // namespace fx
