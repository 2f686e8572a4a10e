// polyhedra.cpp -- the first part of song 1: white curtains close over the logo, a
// chequered board unfolds and drops to the floor, and two translucent star-cubes play over it:
// A falls and bounces on a spring, B grows around it in red, both wobble, A flies up while B
// spirals away, and everything shrinks into black.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/parts.h"
#include "parts/polyhedra/polyhedra_internal.h"

namespace parts::polyhedra {

// ---------------------------------------------------------------------------------------------
// Constants and globals
// ---------------------------------------------------------------------------------------------

const uint8_t drop_board_palette[48] = {
    0,  0,  0,  13, 9,  13, 16, 11, 16, 18, 13, 18, 20, 15, 20, 22, 16, 22, 24, 18, 24, 26, 20, 27,
    24, 18, 27, 22, 16, 25, 20, 15, 23, 18, 14, 21, 16, 13, 19, 14, 11, 17, 12, 10, 15, 11, 9,  13};

PolyhedraState state;

namespace {

constexpr int32_t kWipeRows = 400, kCurtainEnd = 260;
constexpr int32_t kFadedComponents = 384;  // entries 0..127 go grey; the curtain colour 255 stays
constexpr uint8_t kCurtain = 255;
constexpr int32_t kDropFloor = 768;
// After the wipe: the 320 x 200 board's 64,000 bytes and 1,535 of the rows below (the clear's
// count is 16 bits wide, so the last byte of the 64 KiB stays).
constexpr int32_t kDropClearBytes = 65535;
constexpr uint8_t kBlack[768] = {};

uint8_t* row_of(int32_t r) { return host::display.display_memory + r * kWidth; }

// Fills rows first..last (both included) with colour.
void fill_rows(int32_t first, int32_t last, uint8_t colour) {
  for (int32_t r = first; r <= last; r++) std::memset(row_of(r), colour, kWidth);
}

void upload_working_palette() { fx::set_palette_block(state.working_palette, 0, 16); }

// working_palette = base_palette x f / 64.
void fade_working_palette(int32_t f) {
  for (int i = 0; i < 48; i++)
    state.working_palette[i] = static_cast<uint8_t>(state.base_palette[i] * f / 64);
}

// The red set: entry k has red min(10 b0 + 30 b1 + 20 b2 + 16 b3, 63), green = blue = 16 b3.
void make_red_palette() {
  for (int k = 0; k < 16; k++) {
    int b0 = k & 1, b1 = k >> 1 & 1, b2 = k >> 2 & 1, b3 = k >> 3 & 1;
    int red = 10 * b0 + 30 * b1 + 20 * b2 + 16 * b3;
    state.base_palette[3 * k] = static_cast<uint8_t>(red < 63 ? red : 63);
    state.base_palette[3 * k + 1] = state.base_palette[3 * k + 2] = static_cast<uint8_t>(16 * b3);
  }
}

int32_t sine(int32_t i) { return fx::sine_1024[i & 1023]; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transition wipe and board drop
// ---------------------------------------------------------------------------------------------

int32_t run_wipe() {
  PolyhedraState& s = state;
  fx::read_palette(s.wipe_source, 0, 256);
  int32_t top = 0, bottom = 0, speed = 0, frame = 0;
  uint8_t faded[kFadedComponents];
  while (top != kCurtainEnd && !host::quit_flag) {
    int32_t old_top = top;
    speed += 1;
    top = top + speed / 4 < kCurtainEnd ? top + speed / 4 : kCurtainEnd;
    fill_rows(old_top, top, kCurtain);
    int32_t old_bottom = bottom;
    bottom = top * 125 / 260;
    fill_rows(kWipeRows - 1 - bottom, kWipeRows - 1 - old_bottom, kCurtain);
    int32_t f = frame < 32 ? frame : 32;
    for (int32_t i = 0; i < kFadedComponents; i++)
      faded[i] = static_cast<uint8_t>((s.wipe_source[i] * (32 - f) + 30 * f) >> 5);
    frame += 1;
    fx::present_palette(faded, 0, kFadedComponents / 3);
  }
  fx::set_palette_block(kBlack, 0, 1);
  std::memset(host::display.display_memory, 0, kWipeRows * kWidth);
  return frame;
}

int32_t run_board_drop() {
  const uint8_t* picture = DATA_BLOB(polyhedra_drop_board_picture_bin).bytes;
  fx::set_palette_block(kBlack, 0, 256);
  fx::set_palette_block(drop_board_palette, 0, 16);
  auto copy_row = [&](int32_t r, int32_t picture_row) {
    if (r >= 0 && r < kRows) std::memcpy(row_of(r), picture + picture_row * kBoardWidth, kWidth);
  };
  auto clear_row = [&](int32_t r) {
    if (r >= 0 && r < kRows) std::memset(row_of(r), 0, kWidth);
  };
  int32_t p = 0, v = 0, row_step = 0, frames = 0;
  while (!host::quit_flag) {
    v += 1;
    if (p + v > kDropFloor) {
      v = -(2 * v) / 3;
      if (v > -4 && v < 4) break;
    } else {
      p += v;
    }
    int32_t q = p / 16, top = 130 + q / 2, bottom = 130 + (3 * q) / 2;
    if (bottom != top) row_step = 25600 / (bottom - top);
    for (int32_t r = top - 4; r < top; r++) clear_row(r);
    int32_t acc = 0;
    for (int32_t r = top; r < bottom; r++, acc += row_step) copy_row(r, acc >> 8);
    for (int32_t k = 0; k < 8; k++) copy_row(bottom + k, 100 + k);
    for (int32_t k = 8; k < 16; k++) clear_row(bottom + k);
    // Present, then wait: the picture goes out as soon as it is drawn.
    host::present_frame();
    host::wait_frame();
    frames++;
  }
  return frames;
}

// ---------------------------------------------------------------------------------------------
// Scene
// ---------------------------------------------------------------------------------------------

void start_choreography() {
  PolyhedraState& s = state;
  s.step = 0;
  s.spin_a = s.spin_b = 0;
  s.drop_y = -9000;
  s.drop_speed = 0;
  s.bounce_num = 6;
  s.bounce_den = 7;
  s.squash = s.squash_speed = 0;
  s.scale_a_x = s.scale_a_y = s.scale_a_z = 120;
  s.scale_b = 0;
  s.offset_a = s.offset_b = {0, 0, 0};
}

void set_up_scene() {
  PolyhedraState& s = state;
  std::memcpy(s.base_palette, drop_board_palette, sizeof s.base_palette);
  renderer.base_palette = s.base_palette;
  // Entries 16..255 repeat the first eight colours, 16 brighter where bit 3 is set.
  uint8_t rgb[768];
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) {
      int v =
          i < 16 ? s.base_palette[3 * i + c] : s.base_palette[3 * (i & 7) + c] + (i & 8 ? 16 : 0);
      rgb[3 * i + c] = static_cast<uint8_t>(v < 63 ? v : 63);
    }
  fx::set_palette_block(rgb, 0, 256);
  renderer.shade_mode = kShadeFull;
  host::wait_frame();
  std::memcpy(renderer.background_copy, host::display.display_memory, kPixels);
}

// ---- the choreography's cues: each runs on the steps first..last of the scene

namespace {

constexpr int32_t kAlways = INT32_MAX;  // a cue that runs to the scene's end
constexpr int32_t kFromStart = INT32_MIN;

// A cue: what runs on the steps first..last. Its body is given the step and the cue itself, so
// that it counts from the cue's own steps (step - cue.first, cue.last - step).
struct Cue {
  int32_t first, last;  // steps, both included
  void (*run)(PolyhedraState& s, int32_t step, const Cue& cue);
};

// A wobbles in over 50 steps.
void wobble_a(PolyhedraState& s, int32_t step, const Cue& cue) {
  int32_t n = step - cue.first + 1;  // the steps it has run, this one included
  int32_t m = n < 50 ? n : 50;
  s.offset_a.x = sine(3 * step + 372) * m / 10;
  s.offset_a.y = sine(5 * step - 404) * m / 10;
  s.offset_a.z = (sine(4 * step + 496) / 2 + 128) * m / 16;
}

// B circles around A.
void circle_b(PolyhedraState& s, int32_t step, const Cue&) {
  s.offset_b.x = -sine(6 * step - 280);
  s.offset_b.y = -sine(7 * step - 156);
  s.offset_b.z = sine(8 * step - 32) + 128;
}

// B spirals away, its spiral 64 steps wide at the start, while A flies up ever faster.
void spiral_b_away(PolyhedraState& s, int32_t step, const Cue& cue) {
  int32_t n = step - cue.first + 1;  // the steps it has run, this one included
  int32_t k = n + 64 < 1024 ? n + 64 : 1024;
  s.offset_b.x = -(sine(6 * k) * k) / 40;
  s.offset_b.y = -(sine(7 * k) * k) / 40;
  s.offset_b.z = (sine(8 * k) + 128) * k / 40;
  int32_t d = -n > -99 ? -n : -99;
  s.offset_a.y -= d * d / 2;
}

void grow_b(PolyhedraState& s, int32_t, const Cue&) {
  s.scale_b = s.scale_b + 2 < 180 ? s.scale_b + 2 : 180;
}

void shrink_both(PolyhedraState& s, int32_t, const Cue&) {
  for (int32_t* scale : {&s.scale_a_x, &s.scale_a_z, &s.scale_a_y, &s.scale_b})
    if (*scale > 0) *scale -= 1;
}

// Once B is the larger, the faces are shaded by the other rule.
void shade_by_size(PolyhedraState& s, int32_t, const Cue&) {
  if (s.scale_b > s.scale_a_x) renderer.shade_mode = kShadeThreeQuarters;
}

// A falls and bounces, each bounce a little weaker; its spring takes the impact.
void fall_and_bounce(PolyhedraState& s, int32_t, const Cue&) {
  s.drop_speed += 31;
  int32_t remembered = s.drop_y;
  s.drop_y += s.drop_speed / 40;
  if (s.drop_y > -300) {
    s.drop_y = remembered;
    s.drop_speed = -(s.bounce_num * s.drop_speed) / s.bounce_den;
    s.bounce_num += 2;
    s.bounce_den += 1;
  }
  if (s.drop_y > -900 && s.drop_speed > 0) {
    s.squash = (s.drop_y + 900) * 5 / 3;
    s.squash_speed = 0;
  }
}

// A settles to its hover height.
void hover(PolyhedraState& s, int32_t, const Cue&) {
  if (s.drop_y > -2800) {
    s.drop_y -= 16;
  } else if (s.drop_y < -2800) {
    s.drop_y += 16;
  }
}

// A's squash spring: the scales follow it, its swing loses a sixth at each zero crossing.
void squash_spring(PolyhedraState& s, int32_t, const Cue&) {
  int32_t t = s.squash / 30;
  s.scale_a_y = 120 - t;
  s.scale_a_x = s.scale_a_z = 120 + t;
  int32_t old_squash = s.squash;
  s.squash += s.squash_speed;
  if ((old_squash < 0 && s.squash > 0) || (old_squash > 0 && s.squash < 0))
    s.squash_speed = s.squash_speed * 5 / 6;
  s.squash_speed -= s.squash / 20;
}

// The board fades to black over the cue, level 63 on its first step, 0 on its last.
void fade_out_board(PolyhedraState&, int32_t step, const Cue& cue) {
  fade_working_palette(cue.last - step);
}

// The board is erased two rows a step from row 150.
void erase_board_rows(PolyhedraState&, int32_t step, const Cue& cue) {
  int32_t r = 150 / 2 + step - cue.first;  // in pairs of rows
  std::memset(renderer.background_copy + 640 * r, 0, 640);
  std::memset(host::display.display_memory + 640 * r, 0, 640);
}

void take_red_palette(PolyhedraState&, int32_t, const Cue&) { make_red_palette(); }

void show_base_palette(PolyhedraState& s, int32_t, const Cue&) {
  std::memcpy(s.working_palette, s.base_palette, sizeof s.working_palette);
}

// Everything fades to black, from level 63 on the cue's first step, and stays black.
void fade_to_black(PolyhedraState&, int32_t step, const Cue& cue) {
  int32_t level = 63 - (step - cue.first);
  fade_working_palette(level > 0 ? level : 0);
}

// In the order they run within a step.
const Cue kCues[] = {
    {901, kAlways, wobble_a},           {901, 1800, circle_b},
    {1801, kAlways, spiral_b_away},     {801, 2009, grow_b},
    {2010, kAlways, shrink_both},       {801, kAlways, shade_by_size},
    {kFromStart, 709, fall_and_bounce}, {710, 800, hover},
    {kFromStart, 800, squash_spring},   {701, 764, fade_out_board},
    {765, 789, erase_board_rows},       {786, 789, take_red_palette},
    {790, 794, show_base_palette},      {2070, kAlways, fade_to_black},
};

}  // namespace

void choreography_step() {
  PolyhedraState& s = state;
  s.step += 1;
  s.spin_a = (s.spin_a + 32) % 10800;
  s.spin_b = (s.spin_b + 7) % 10800;
  for (const Cue& c : kCues)
    if (s.step >= c.first && s.step <= c.last) c.run(s, s.step, c);
}

void render_scene() {
  PolyhedraState& s = state;
  begin_frame();
  if (s.scale_a_x > 4)
    draw_object(polyhedron_a, s.spin_b, s.spin_a, 0, s.scale_a_x, s.scale_a_y, s.scale_a_z,
                {s.offset_a.x, s.drop_y + s.offset_a.y + 1500, s.offset_a.z + 7500}, s.step < 800,
                colour_face_shaded);
  if (s.step > 800 && s.scale_b > 4)
    draw_object(polyhedron_b, 3600 - s.spin_b / 3, 3600 - s.spin_a / 3, 3600, s.scale_b, s.scale_b,
                s.scale_b, {s.offset_b.x, s.drop_y + s.offset_b.y + 1500, s.offset_b.z + 7500},
                false, colour_face_parity);
  end_frame();
}

int32_t run_scene(int16_t (*sync)()) {
  PolyhedraState& s = state;
  int32_t steps = 0;
  while (s.step < kStepLimit) {
    if (host::quit_flag) break;
    int16_t v = sync();
    if (v < 0 && v > -16) break;
    host::wait_frame();
    upload_working_palette();
    choreography_step();
    render_scene();
    host::present_frame();
    steps++;
  }
  return steps;
}

}  // namespace parts::polyhedra

namespace parts {

// The part: the logo until the music's cue, the wipe, the drop, the settle, the scene.
void polyhedra_part() {
  using namespace polyhedra;
  PolyhedraState& s = state;
  reset_renderer();
  start_choreography();
  fx::present_until([] { return music::music_sync_value() >= -19; });
  s.tick_origin = music::audible_tick_count();
  auto ticks_since_origin = [] {
    return static_cast<int32_t>(music::audible_tick_count() - state.tick_origin);
  };

  run_wipe();
  std::memset(host::display.display_memory, 0, kDropClearBytes);
  host::reset_display(kWidth, kRows, 0.8f);

  run_board_drop();
  fx::present_until([&] { return ticks_since_origin() >= static_cast<int32_t>(kSettleTicks); });

  set_up_scene();
  fx::present_until([&] { return ticks_since_origin() >= static_cast<int32_t>(kSceneTicks); });
  fx::read_palette(s.working_palette, 0, 16);

  run_scene(music::music_sync_value);
}

}  // namespace parts
