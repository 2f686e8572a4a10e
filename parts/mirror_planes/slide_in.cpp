// slide_in.cpp -- the mirrored planes, end: in 320 x 400, the picture "troll.up" waits for the
// music, slides in from the right ever faster, shakes sideways with a decaying swing while its
// palette falls from bright to normal, and is held until the music reaches the part's end. Picture
// and palette stay for the switch-off.
#include <cstring>

#include "assets/assets.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/mirror_planes/mirror_planes_internal.h"

namespace parts::mirror_planes {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kReadChunk = 40000;
constexpr int kSlideLimit = 300;
constexpr int kShakeFrames = 50;
constexpr int kBrightSteps = 16;
constexpr int kHoldLimit = 420;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

void show_picture_at(int32_t shift) {
  const uint8_t* pic = state.picture;
  uint8_t* mem = host::display.display_memory;
  for (int y = 0; y < kPictureRows; y++) {
    uint8_t* row = mem + y * kScreenWidth;
    const uint8_t* src = pic + y * kScreenWidth;
    if (shift >= 0) {
      std::memset(row, 0, static_cast<size_t>(shift));
      std::memcpy(row + shift, src, static_cast<size_t>(kScreenWidth - shift));
    } else {
      int k = -shift;
      std::memcpy(row, src + k, static_cast<size_t>(kScreenWidth - k));
      std::memset(row + kScreenWidth - k, 0, static_cast<size_t>(k));
    }
  }
}

// The picture file through the asset store, in two reads as a slow disk would give it.
static void load_picture() {
  MirrorPlanesState& s = state;
  assets::AssetHandle* file = assets::open_asset("troll.up");
  host::wait_frame();
  int32_t got = file ? assets::asset_read(file, s.file_buffer, kReadChunk) : 0;
  host::wait_frame();
  if (file) assets::asset_read(file, s.file_buffer + got, kReadChunk);
  host::wait_frame();
  fx::PictureHeader h = fx::picture_header(s.file_buffer);
  if (h.colours > 0 && h.colours <= 256)
    fx::decode_picture_row(s.picture_palette, -1, s.file_buffer);
  for (int y = 0; y < kPictureRows; y++)
    fx::decode_picture_row(s.picture + y * kScreenWidth, y, s.file_buffer);
  for (int j = 0; j < kBrightSteps; j++)
    for (int i = 0; i < 768; i++) {
      int v = s.picture_palette[i] + 45 - 3 * j;
      s.bright_palettes[j][i] = static_cast<uint8_t>(v > 63 ? 63 : v);
    }
}

void run_slide_in() {
  MirrorPlanesState& s = state;
  host::reset_display(kScreenWidth, kPictureRows, 0.8f);
  std::memset(host::display.display_memory, 0, kScreenWidth * kPictureRows);
  host::present_frame();
  if (host::quit_flag) return;
  load_picture();
  host::wait_frame();
  host::present_frame();
  fx::set_palette_block(s.picture_palette, 0, 256);

  // Black until the cue, free-running: one present at least, and the slide's first frame comes
  // the moment the row is heard.
  host::present_frame();
  fx::present_freely_until([] { return slide_cue(music::audible_order(), music::audible_row()); });

  // Slide-in: the visible width grows by a quarter of a speed that counts up.
  int32_t visible = 0, speed = 0;
  for (int frame = 0; visible != kScreenWidth && frame < kSlideLimit && !host::quit_flag; frame++) {
    int32_t next = visible + speed / 4;
    if (next <= kScreenWidth) speed++;
    visible = next < kScreenWidth ? next : kScreenWidth;
    host::wait_frame();
    show_picture_at(kScreenWidth - visible);
    host::present_frame();
  }

  // Shake: a swing divided by a divisor that grows by a quarter each frame; bright to normal.
  int32_t divisor = 8, phi = 0, bright = 0;
  for (int frame = 0; frame < kShakeFrames && !host::quit_flag; frame++) {
    divisor = divisor > 1023 ? 1024 : 5 * divisor / 4;
    int32_t swing = fx::sine_1024[phi & 1023] / divisor;
    phi += 100 + divisor;
    host::wait_frame();
    if (bright < kBrightSteps) fx::set_palette_block(s.bright_palettes[bright++], 0, 256);
    show_picture_at(-swing);
    host::present_frame();
  }
  fx::set_palette_block(s.picture_palette, 0, 256);
  if (host::quit_flag) return;

  for (int frame = 0; frame < kHoldLimit && !host::quit_flag; frame++) {
    if (!hold_on(music::music_sync_value())) return;
    host::wait_frame();
    show_picture_at(0);
    host::present_frame();
  }
}

}  // namespace parts::mirror_planes
