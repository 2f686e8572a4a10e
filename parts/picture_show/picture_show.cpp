// picture_show.cpp -- the closing picture comes out of white over 129 frames, stays
// until the music reaches the end of its section, and fades to black over 64 frames.
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/parts.h"
#include "parts/picture_show/picture_show_internal.h"

namespace parts::picture_show {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr int32_t kRows = 400, kWidth = 320;
constexpr int32_t kPreRoll = 32;        // unpresented ticks after the white
constexpr int32_t kFadedEntries = 255;  // entries 0..254; entry 255 keeps its value
constexpr int32_t kFadedComponents = 3 * kFadedEntries;

struct PictureShowState {
  uint8_t show_palette[768];  // the picture's own palette
  uint8_t show_fade[768];     // working palette
};
static PictureShowState state;

}  // namespace parts::picture_show

namespace parts {

// The part: white, the picture, the fade from white, the hold, the fade to black. The fades run
// to their end whatever quit_flag says; the hold stops at once.
void picture_show_part() {
  using namespace picture_show;
  host::DisplayState& d = host::display;
  PictureShowState& s = state;
  const uint8_t* picture = DATA_BLOB(picture_show_picture_bin).bytes;
  std::memset(s.show_palette, 0, sizeof s.show_palette);
  std::memset(s.show_fade, 0, sizeof s.show_fade);
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  for (int k = 0; k < 2; k++) {
    host::wait_frame();
    host::dac_set_write_index(0);
    for (int32_t i = 0; i < kFadedComponents; i++) host::dac_write(63);
  }
  for (int32_t t = 0; t < kPreRoll; t++) host::wait_frame();
  fx::present_picture_from_white(picture, kRows, kWidth, s.show_palette, s.show_fade, kFadedEntries,
                                 kFadeInSteps);
  int32_t held = 0;
  do {
    host::wait_frame();
    host::present_frame();
    held++;
  } while (!host::quit_flag && music::music_sync_value() <= kHoldMark && held < kHoldLimit);
  for (int32_t n = kFadeOutTop; n >= 0; n--) {
    for (int32_t i = 0; i < kFadedComponents; i++)
      s.show_fade[i] = fade_out_component(n, s.show_palette[i]);
    fx::present_palette(s.show_fade, 0, kFadedEntries);  // entries 0..254 at the tick
  }
}

}  // namespace parts
