// vector_city.cpp -- white-out of the previous picture, a white strip morphing into a
// band, then the "U2E" city flight at 35 animation frames a second in a letterbox, and a fade
// to white when the stream ends.
#include <cstring>

#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/parts.h"
#include "parts/vector_city/vector_city_internal.h"
#include "vector3d/vector3d.h"

namespace parts::vector_city {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kGroundDepth = 1000000000;
constexpr int32_t kFeatureFirstTick = 1801, kFeatureLastTick = 2199;

struct VectorCityState {
  uint8_t work_palette[768];
  int32_t scene_ticks;  // 1/70 s, +2 per decoded animation frame
  int32_t presented_frames;
  bool first_iteration;
};
VectorCityState state;

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

// The 320 x 400 transition picture: a white strip (colour 252 then 253) crossing a band (254).
void draw_transition() {
  uint8_t* mem = host::display.display_memory;
  for (int y = 0; y < 400; y++) {
    bool band = y >= 50 && y < 350;
    uint8_t* row = mem + y * 320;
    std::memset(row, band ? 254 : 0, 68);
    std::memset(row + 68, band ? 253 : 252, 253 - 68);
    std::memset(row + 253, band ? 254 : 0, 320 - 253);
  }
}

// Ground pieces are drawn first; the "s01" feature comes to the front for its stretch.
void city_depth_rule(int32_t, vector3d::Slot& slot) {
  const char* name = vector3d::object_name(*slot.object);
  if (name[0] == '_') slot.depth = kGroundDepth;
  if (state.scene_ticks >= kFeatureFirstTick && state.scene_ticks <= kFeatureLastTick &&
      std::strncmp(name, "s01", 3) == 0)
    slot.depth = 1;
}

}  // namespace

// Letterbox colours, palette, projection; display cleared; FOV 0.
void start_view() {
  uint8_t* pal = vector3d::scene.header + 16;
  static const uint8_t kEnds[4] = {0, 63, 63, 0};  // entries 252..255
  for (int i = 0; i < 4; i++) std::memset(pal + (252 + i) * 3, kEnds[i], 3);
  vector3d::start_letterboxed_view(pal);
}

// Black frame, colour 255 above, the scene with the ground and "s01" rules.
void draw_frame(int32_t scene_ticks) {
  state.scene_ticks = scene_ticks;
  std::memset(host::display.display_memory, 0, 64000);
  std::memset(host::display.display_memory, 255, 16000);
  vector3d::draw_scene_frame(vector3d::scene.fov, city_depth_rule);
}

namespace {

// Applies the animation frames due by the pacing rule; false on a bad record.
bool advance_scene() {
  int32_t ahead = state.presented_frames - state.scene_ticks + 1;
  int32_t n = ((ahead > 0 ? ahead : 0) + 1) / 2;
  state.scene_ticks += 2 * n;
  for (int32_t i = 0; i < n; i++) {
    vector3d::FrameResult r = vector3d::apply_frame();
    if (r == vector3d::FrameResult::bad_record) return false;
    if (r == vector3d::FrameResult::stream_end) break;
  }
  return true;
}

}  // namespace

}  // namespace parts::vector_city

namespace parts {

// ---------------------------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------------------------

// White-out and band, the wait for the cue, the flight at 35 frames a second, fade to white.
void vector_city_part() {
  using namespace vector_city;
  host::DisplayState& d = host::display;
  std::memset(state.work_palette, 0, sizeof state.work_palette);
  state.scene_ticks = 0;
  state.presented_frames = 0;
  vector3d::reset_engine();
  state.first_iteration = true;
  if (vector3d::load_scene("U2E") != vector3d::LoadResult::ok) return;

  // White-out (entries 1..253), the strip, the band (253 and 254 white, 1..252 black). None of
  // it looks at quit_flag.
  uint8_t* work = state.work_palette;
  fx::read_palette(work, 0, 256);
  for (int i = 0; i < 33; i++) {
    fx::step_towards_level(work + 3, 63, 759, 2);
    fx::present_palette(work, 0, 256);
  }
  fx::wait_frames(16, fx::OnQuit::finish);
  draw_transition();
  fx::wait_frames(16, fx::OnQuit::finish);
  for (int i = 0; i < 33; i++) {
    fx::step_towards_level(work + 3, 0, 756, 2);
    fx::step_towards_level(work + 759, 63, 6, 2);
    fx::present_palette(work, 0, 256);
  }
  host::reset_display(320, 200, 0.8f);
  start_view();
  fx::wait_until([] { return music::audible_order() > 18; });

  // The flight.
  while (!vector3d::scene.stream_ended && !host::quit_flag) {
    if (state.first_iteration) {
      std::memset(d.display_memory, 0, 64000);
      state.presented_frames = 0;
      state.first_iteration = false;
    } else {
      draw_frame(state.scene_ticks);
    }
    if (!advance_scene()) return;
    // Present, then wait: the picture goes out as soon as it is drawn.
    host::present_frame();
    host::wait_frame();
    state.presented_frames++;
  }

  // Fade to white over the last frame (after a quit too).
  fx::read_palette(work, 0, 256);
  for (int i = 0; i < 16; i++) {
    fx::step_towards_level(work, 63, 768, 4);
    fx::present_palette(work, 0, 256);
  }
}

}  // namespace parts
