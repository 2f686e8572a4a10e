// vector_a.cpp -- the "U2A" vector scene over a fixed background picture, one animation
// frame per displayed frame, until the stream ends.
#include <cstring>

#include "data/blobs.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/parts.h"
#include "parts/vector_a/vector_a_internal.h"
#include "vector3d/vector3d.h"

namespace parts::vector_a {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kPictureBytes = 64000;
constexpr int kPatchOffset = 16 + 192 * 3;  // palette entries 192..255 of the scene header
constexpr int kPatchBytes = 192;
constexpr int32_t kFrontDepth = 1000000000;

struct VectorAState {
  uint8_t background[65536];
};
VectorAState state;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

namespace {

// Scene modes 1 and 2 pull chosen slots to the back of the painter's order.
void mode_depth_rule(int32_t slot_index, vector3d::Slot& slot) {
  int32_t mode = vector3d::scene.mode;
  if (mode == 1 && (slot_index == 2 || slot_index == 7 || slot_index == 13))
    slot.depth = kFrontDepth;
  if (mode == 2 && slot_index == 14) slot.depth = kFrontDepth;
}

}  // namespace

// Engine reset, display cleared, scene loaded and patched, background taken.
bool set_up() {
  host::DisplayState& d = host::display;
  vector3d::reset_engine();
  std::memset(state.background, 0, sizeof state.background);
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  if (vector3d::load_scene("U2A") != vector3d::LoadResult::ok) return false;
  data::Blob patch = DATA_BLOB(vector_a_palette_patch_bin);
  if (vector3d::scene.header_size >= kPatchOffset + kPatchBytes && patch.size >= kPatchBytes)
    std::memcpy(vector3d::scene.header + kPatchOffset, patch.bytes, kPatchBytes);
  data::Blob picture = DATA_BLOB(vector_a_background_bin);
  std::memcpy(state.background, picture.bytes,
              picture.size < kPictureBytes ? picture.size : kPictureBytes);
  return true;
}

// Palette and letterboxed projection; display cleared; FOV 0.
void start_view() { vector3d::start_letterboxed_view(vector3d::scene.header + 16); }

// Background, then the scene.
void draw_frame() {
  std::memcpy(host::display.display_memory, state.background, kPictureBytes);
  vector3d::draw_scene_frame(vector3d::scene.fov, mode_depth_rule);
}

}  // namespace parts::vector_a

namespace parts {

// ---------------------------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------------------------

// Set-up, the wait for the cue, one animation frame per displayed frame, closing copy.
void vector_a_part() {
  using namespace vector_a;
  host::DisplayState& d = host::display;
  if (!set_up()) return;
  if (!fx::wait_until([] { return music::audible_order() > 10 && music::audible_row() > 46; }))
    return;
  start_view();

  while (!vector3d::scene.stream_ended && !host::quit_flag) {
    draw_frame();
    if (vector3d::apply_frame() == vector3d::FrameResult::bad_record) return;
    // Present, then wait: the picture goes out as soon as it is drawn.
    host::present_frame();
    host::wait_frame();
  }

  std::memcpy(d.display_memory, state.background, kPictureBytes);
}

}  // namespace parts
