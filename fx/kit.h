// kit.h -- the frame-loop pieces every part is made of: presenting and frozen waits, waits on a
// music condition, reading the palette back, stepping and crossfading palettes. Main thread only.
//
// Each stretch of a part either keeps the screen presented (the picture stays live at 70 Hz) or
// keeps it frozen (only the pacer runs, or the music is polled). These are the two shapes;
// anything that draws between frames writes its own loop around present_frame.
#pragma once
#include <cstdint>

#include "host/display.h"
#include "host/host.h"

namespace fx {

// Whether a fixed wait ends early on quit_flag (stop) or runs its count out whatever happens
// (finish: for the stretches that do not look at the flag, such as a fade that always runs).
enum class OnQuit : uint8_t { stop, finish };

// n frames of wait_frame then present_frame. Returns false when quit_flag is set at the end.
bool present_frames(int32_t n, OnQuit on_quit = OnQuit::stop);
// n ticks of wait_frame without presenting (the window is still serviced, so Escape is seen).
// Returns false when quit_flag is set at the end.
bool wait_frames(int32_t n, OnQuit on_quit = OnQuit::stop);
// One fade frame: wait_frame, count palette entries from first uploaded from rgb (6-bit
// triples, set_palette_block), present_frame.
void present_palette(const uint8_t* rgb, uint8_t first, int32_t count);
// One pause between two polls of the music in a frozen wait: short enough never to move the
// frame on which the wait ends, long enough to let the main thread sleep.
void poll_rest();

// Presents paced frames (wait_frame, present_frame) until condition() holds; the condition is
// tested before each frame, so the step after the wait comes on the tick after the cue's. Returns
// false when quit_flag ended it.
template <class Condition>
bool present_until(Condition condition) {
  while (!host::quit_flag && !condition()) {
    host::wait_frame();
    host::present_frame();
  }
  return !host::quit_flag;
}

// Where a free-running wait stands.
struct FreeRun {
  bool presented;    // a present was made
  uint64_t next_ns;  // clock time of the next present
};
// One step of a free-running wait: the next present when it is due, else one poll_rest.
void free_run_step(FreeRun& run);
// The free-running wait: presents the picture as it stands, without the pacer, until
// condition() holds, testing it a rest apart between presents (one present a tick is enough,
// the picture does not change). The pacer's last tick is left where it was, so the frame
// drawn after the wait is presented as soon as the cue is heard, not on the tick after.
// Returns false when quit_flag ended it.
template <class Condition>
bool present_freely_until(Condition condition) {
  FreeRun run{};
  while (!host::quit_flag && !condition()) free_run_step(run);
  return !host::quit_flag;
}

// Polls condition() without presenting or ticking until it holds (the screen stays frozen).
// Returns false when quit_flag ended it.
template <class Condition>
bool wait_until(Condition condition) {
  while (!host::quit_flag && !condition()) poll_rest();
  return !host::quit_flag;
}

// Reads count RGB triples of 6-bit components back through the palette port from entry first.
void read_palette(uint8_t* rgb, uint8_t first, int32_t count);

// Moves each of the bytes components of work towards target by at most cap. Returns true
// while some component still differs from its target.
bool step_towards(uint8_t* work, const uint8_t* target, int32_t bytes, int32_t cap);
// The same with one target level for every component (a fade to white, 63, or to black, 0).
bool step_towards_level(uint8_t* work, uint8_t level, int32_t bytes, int32_t cap);

// The fade from white: a component at step k of steps (0 white .. steps the target t),
// (k (t - 63) + 63 steps) / steps, truncated.
inline uint8_t white_fade_component(int32_t k, int32_t steps, uint8_t t) {
  return static_cast<uint8_t>((k * (t - 63) + 63 * steps) / steps);
}
// steps + 1 fade frames from white to the count entries of target (6-bit triples, from entry
// 0), each computed into work and shown with present_palette. Runs whatever quit_flag says.
void present_fade_from_white(uint8_t* work, const uint8_t* target, int32_t count, int32_t steps);
// A built-in run-length picture out of white: its rows x width pixels into display memory from
// offset 0, its palette into palette (768 bytes, zero past the picture's colours), then
// present_fade_from_white of the count entries through work.
void present_picture_from_white(const uint8_t* picture, int32_t rows, int32_t width,
                                uint8_t* palette, uint8_t* work, int32_t count, int32_t steps);

// One crossfade: out = from + (to - from) * k / steps per component, truncated towards zero
// (k 0 gives from, k == steps gives to).
void crossfade(uint8_t* out, const uint8_t* from, const uint8_t* to, int32_t bytes, int32_t k,
               int32_t steps);

}  // namespace fx
