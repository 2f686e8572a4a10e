// bouncing_dots.cpp -- 512 shaded balls fall and bounce over a grey floor, casting
// shadows, while the swarm turns; one ball is re-launched every step, from a fountain, a ring, a
// pulsing circle and at random; the picture fades in, flashes white and fades to black.
#include <cstdint>
#include <cstring>

#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/bouncing_dots/bouncing_dots_internal.h"
#include "parts/parts.h"

namespace parts::bouncing_dots {

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

DotsCarry dots_carry;
DotsState state;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// sine_1024 at any index, taken modulo 1,024.
static inline int32_t sine(int32_t i) { return fx::sine_1024[i & 1023]; }

int32_t draw_random() {
  uint32_t s = static_cast<uint32_t>(dots_carry.dot_seed) * 1103515245u + 12345u;
  dots_carry.dot_seed = static_cast<int32_t>(s);
  return dots_carry.dot_seed / 65536;
}

// Palette entry e := 6-bit (r, g, b), straight into the palette.
static void put_colour(int e, int r, int g, int b) {
  host::display.palette[e] = static_cast<uint32_t>(r * 4 << 16 | g * 4 << 8 | b * 4);
}

void set_up() {
  DotsState& s = state;
  Dot* dots = dots_carry.dots;
  host::DisplayState& d = host::display;
  std::memset(s.floor_picture, 0, sizeof s.floor_picture);
  std::memset(s.row_offset, 0, sizeof s.row_offset);
  std::memset(s.ball_row0, 0, sizeof s.ball_row0);
  std::memset(s.ball_row1, 0, sizeof s.ball_row1);
  std::memset(s.ball_row2, 0, sizeof s.ball_row2);
  s.rot_cos = s.rot_sin = s.gravity = 0;
  s.bounce_keep = 16;
  s.step = s.phase = s.launch_cursor = s.angle = s.angle_counter = 0;
  s.spin = -64;
  s.gravity_level = 3;
  s.launch_height = 22000;

  std::memset(d.display_memory, 0, sizeof d.display_memory);
  s.dot_count = kDots;

  // The launch order: a shuffled permutation.
  for (int i = 0; i < kDots; i++) s.launch_order[i] = i;
  for (int k = 0; k < 500; k++) {
    int32_t i = draw_random() & 511, j = draw_random() & 511;
    int32_t t = s.launch_order[i];
    s.launch_order[i] = s.launch_order[j];
    s.launch_order[j] = t;
  }
  // Every dot high above the floor; the swaps of equal dots only move the seed on.
  for (int i = 0; i < kDots; i++) {
    dots[i].x = 0;
    dots[i].y = -19440;
    dots[i].z = 0;
    dots[i].vy = 0;
  }
  s.floor_y = 8105;
  for (int k = 0; k < 500; k++) {
    int32_t i = draw_random() & 511, j = draw_random() & 511;
    Dot a = dots[i];
    dots[i].x = dots[j].x, dots[i].y = dots[j].y, dots[i].z = dots[j].z;
    dots[j].x = a.x, dots[j].y = a.y, dots[j].z = a.z;
  }
  for (int r = 0; r < 200; r++) s.row_offset[r] = static_cast<int16_t>(r * 320);

  // Sixteen ball shades of four entries, the dark-red 255, then the floor's greys.
  for (int k = 0; k < 16; k++) {
    put_colour(4 * k, 0, 0, 0);
    put_colour(4 * k + 1, 4, (2500 + 225 * k) / 256, (3000 + 270 * k) / 256);
    put_colour(4 * k + 2, 8, (4000 + 360 * k) / 256, (4500 + 405 * k) / 256);
    put_colour(4 * k + 3, 16, (5500 + 495 * k) / 256, (6000 + 540 * k) / 256);
  }
  d.palette[255] = 124u << 16 | 0u << 8 | 60u;
  int e = 64;
  for (int g = 5; g <= 100; g += 5)
    for (int j = -1; j <= 3; j++) {
      int t = 64 - 256 / (g + j), v = t * t / 256;
      put_colour(e++, v, v, v);
    }
  fx::read_palette(s.base_palette, 0, 256);
  host::dac_set_write_index(0);
  for (int i = 0; i < 768; i++) host::dac_write(0);

  for (int r = 0; r < 100; r++) std::memset(d.display_memory + (100 + r) * 320, 64 + r, 320);

  // Ball pixels by depth class: the middle row brighter than the rows above and below.
  for (int i = 0; i < 128; i++) {
    int w = -93 + 3 * i, u = w / 4 + 8;
    u = u < 0 ? 0 : u > 15 ? 15 : u;
    const uint8_t mid[4] = {62, 63, 63, 62}, rim[4] = {62, 62, 60, 60};
    for (int k = 0; k < 4; k++) {
      s.ball_row1[i][k] = static_cast<uint8_t>(mid[k] - 4 * u);
      s.ball_row0[i][k] = s.ball_row2[i][k] = static_cast<uint8_t>(rim[k] - 4 * u);
    }
  }
  std::memcpy(s.floor_picture, d.display_memory, kFloorBytes);
}

// ---- the launch choreography: each cue re-launches the step's dot its own way, or moves the
// palette, on the steps first..last

namespace {

constexpr int32_t kFromStart = INT32_MIN;

// One step's launch: the dot re-launched, the step m, the phase counter a and the launch
// height g.
struct Launch {
  Dot& dot;
  int32_t m, a, g;
};

struct StepCue {
  int32_t first, last;  // steps, both included
  void (*run)(DotsState& s, const Launch& l, const StepCue& cue);
};

// The wobbling fountain.
void fountain(DotsState&, const Launch& l, const StepCue&) {
  l.dot.vy = 0;
  l.dot.x = static_cast<int16_t>(sine(11 * l.a) * 40);
  l.dot.y = static_cast<int16_t>(sine(13 * l.a + 256) * 10 - l.g);
  l.dot.z = static_cast<int16_t>(sine(17 * l.a) * 40);
}

// The spinning ring.
void ring(DotsState&, const Launch& l, const StepCue&) {
  l.dot.y = static_cast<int16_t>(l.g);
  l.dot.x = static_cast<int16_t>(sine(15 * l.a + 256) * 55);
  l.dot.z = static_cast<int16_t>(sine(15 * l.a) * 55);
  l.dot.vy = -260;
}

// The pulsing circle.
void pulsing_circle(DotsState&, const Launch& l, const StepCue&) {
  int32_t r = sine(l.m) / 8;
  l.dot.y = 8000;
  l.dot.x = static_cast<int16_t>(sine(66 * l.a + 256) * r);
  l.dot.z = static_cast<int16_t>(sine(66 * l.a) * r);
  l.dot.vy = -300;
}

// Anywhere; gravity fades away.
void random_swarm(DotsState& s, const Launch& l, const StepCue&) {
  l.dot.vy = 0;
  l.dot.x = static_cast<int16_t>((draw_random() & 0x7FFF) - 16384);
  l.dot.y = static_cast<int16_t>(8000 - ((static_cast<uint32_t>(draw_random()) >> 1) & 0x3FFF));
  l.dot.z = static_cast<int16_t>((draw_random() & 0x7FFF) - 16384);
  if (l.m > 1900 && l.m % 32 == 0 && s.gravity_level > 0) s.gravity_level--;
}

// The flash up to white.
void flash_to_white(DotsState& s, const Launch& l, const StepCue& cue) {
  int32_t k = l.m - cue.first;
  for (int i = 0; i < 768; i += 3) {
    int r = s.base_palette[i] + 3 * k, gr = s.base_palette[i + 1] + 3 * k,
        b = s.base_palette[i + 2] + 4 * k;
    s.work_palette[i] = static_cast<uint8_t>(r > 63 ? 63 : r);
    s.work_palette[i + 1] = static_cast<uint8_t>(gr > 63 ? 63 : gr);
    s.work_palette[i + 2] = static_cast<uint8_t>(b > 63 ? 63 : b);
  }
}

// White down to black, two levels a step.
void fade_to_black(DotsState& s, const Launch& l, const StepCue& cue) {
  int32_t v = 63 - 2 * (l.m - cue.first);
  std::memset(s.work_palette, v > 0 ? v : 0, sizeof s.work_palette);
}

// In step order; at most one runs a step. From kBlackStep on none does.
const StepCue kStepCues[] = {
    {kFromStart, kRingStep - 1, fountain},          {kRingStep, kCircleStep - 1, ring},
    {kCircleStep, kRandomStep - 1, pulsing_circle}, {kRandomStep, kFlashStep - 1, random_swarm},
    {kFlashStep, kFadeOutStep - 1, flash_to_white}, {kFadeOutStep, kBlackStep - 1, fade_to_black},
};

}  // namespace

void step() {
  DotsState& s = state;
  s.bounce_keep = 13;
  int32_t m = ++s.step;
  Dot& dot = dots_carry.dots[s.launch_order[s.launch_cursor]];
  s.launch_cursor = (s.launch_cursor + 1) % s.dot_count;
  int32_t a = m == kRingStep ? 0 : s.phase;
  int32_t g = s.launch_height;
  for (const StepCue& c : kStepCues)
    if (m >= c.first && m <= c.last) c.run(s, {dot, m, a, g}, c);

  if (!(g < 4001)) s.launch_height = g - 100;
  s.rot_cos = static_cast<int16_t>(sine(s.angle + 256) * 64);
  s.rot_sin = static_cast<int16_t>(sine(s.angle) * 64);
  s.angle_counter += 2;
  if (m < 1901) {
    s.angle = sine(s.angle_counter);
  } else {
    s.angle += s.spin / 64;
    s.spin--;
  }
  s.gravity = static_cast<int16_t>(s.gravity_level);
  s.phase = a + 1;
}

// Puts n bytes of floor_picture back at offset at.
static inline void restore(uint8_t* screen, const uint8_t* floor, int32_t at, int n) {
  std::memcpy(screen + at, floor + at, static_cast<size_t>(n));
}

void draw_dots() {
  DotsState& s = state;
  uint8_t* screen = host::display.display_memory;
  const uint8_t* floor = s.floor_picture;
  for (int i = 0; i < s.dot_count; i++) {
    Dot& p = dots_carry.dots[i];
    int32_t q = ((s.rot_cos * p.z - s.rot_sin * p.x) >> 16) + 9000;
    if (q == 0) q = 1;
    int32_t h = p.z * s.rot_sin + p.x * s.rot_cos;
    int32_t sx = ((h >> 11) + (h >> 8)) / q + 160;
    if (sx < 0 || sx > 319) {  // off to the side: erased, and it does not fall
      restore(screen, floor, p.ball_at, 4);
      restore(screen, floor, p.ball_at + 320, 4);
      restore(screen, floor, p.ball_at + 640, 4);
      restore(screen, floor, p.shadow_at, 2);
      continue;
    }
    int32_t shadow = 524288 / q;
    restore(screen, floor, p.shadow_at, 2);
    if (shadow >= -100 && shadow <= 99) {
      p.shadow_at = static_cast<uint16_t>(s.row_offset[shadow + 100] + sx);
      screen[p.shadow_at] = screen[p.shadow_at + 1] = kShadowColour;
    }
    p.vy = static_cast<int16_t>(p.vy + s.gravity);
    int32_t y = p.y + p.vy;
    if (y >= s.floor_y) {
      p.vy = static_cast<int16_t>(-(s.bounce_keep * p.vy) >> 4);
      y += p.vy;
    }
    p.y = static_cast<int16_t>(y);
    int32_t b = p.y * 64 / q;
    restore(screen, floor, p.ball_at, 4);
    restore(screen, floor, p.ball_at + 320, 4);
    restore(screen, floor, p.ball_at + 640, 4);
    if (b >= -100 && b <= 99) {
      p.ball_at = static_cast<uint16_t>(s.row_offset[b + 100] + sx);
      // Depth class: q runs about 5,000 (near) to 13,000 (far), so q / 256 spans the table's
      // bright-to-dim classes; q / 64 would put every ball in the dimmest one.
      int32_t e = (q >> 8) & ~3;
      e = e < 0 ? 0 : e > 127 ? 127 : e;
      std::memcpy(screen + p.ball_at + 1, s.ball_row0[e], 2);
      std::memcpy(screen + p.ball_at + 320, s.ball_row1[e], 4);
      std::memcpy(screen + p.ball_at + 641, s.ball_row2[e], 2);
    }
  }
}

}  // namespace parts::bouncing_dots

namespace parts {

// The part: set-up, the fade-in from black, then up to 2,450 steps until the music's cue.
void bouncing_dots_part() {
  using namespace bouncing_dots;
  DotsState& s = state;
  set_up();

  for (int n = 64; n >= 0; n--) {  // the floor comes up out of black; quit is not looked at
    for (int i = 0; i < 768; i++)
      s.work_palette[i] = static_cast<uint8_t>(s.base_palette[i] > n ? s.base_palette[i] - n : 0);
    host::wait_frame();
    host::wait_frame();
    fx::set_palette_block(s.work_palette, 0, 256);
    host::present_frame();
  }

  while (!host::quit_flag && s.step < kStepLimit) {
    host::wait_frame();
    if (s.step > 2300) fx::set_palette_block(s.work_palette, 0, 256);
    int16_t sync = music::music_sync_value();
    if (sync >= -3 && sync <= -1) return;
    step();
    draw_dots();
    host::present_frame();
  }
}

}  // namespace parts
