// flash_anim.cpp -- a 40-frame run-length animation at 17.5 frames a second that starts
// on a white flash and ends fading to white.
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/flash_anim/flash_anim_internal.h"
#include "parts/parts.h"

namespace parts::flash_anim {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

const int32_t kBrightness[100] = {
    0,                                              // step 0 is not used
    32, 16, 8,  4,  2,  1,                          // 1-6: the flash dies away
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 7-29: the animation's own colours
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,      //
    1,  2,  4,  6,  9,  14, 20, 28, 37, 46, 56,     // 30-40: towards white
    63, 63, 63, 63, 63,                             // 41-45: held
};

constexpr uint16_t kStartMark = 10;
constexpr int kTicksPerFrame = 4;

// ---------------------------------------------------------------------------------------------
// Types and globals
// ---------------------------------------------------------------------------------------------

struct FlashAnimState {
  uint8_t fades[64][768];  // white fades of the animation palette, 0 (own colours) to 63
  int32_t read_pos;        // stream offset of the next frame
};
static FlashAnimState state;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// One frame of runs and skips; the next frame's offset.
int32_t decode_frame(const uint8_t* stream, int32_t size, int32_t pos, uint8_t* pixels) {
  int32_t start = pos, out = 0;
  while (pos < size) {
    int8_t b = static_cast<int8_t>(stream[pos++]);
    if (b == 0) break;
    if (b < 0) {
      out += -b;
      continue;
    }
    if (pos == size) break;
    uint8_t value = stream[pos++];
    int32_t n = out < kFramePixels - b ? b : kFramePixels - out;
    if (n > 0) std::memset(pixels + out, value, static_cast<size_t>(n));
    out += b;
  }
  return start + (pos - start + kFrameAlign - 1) / kFrameAlign * kFrameAlign;
}

// The animation palette faded towards white by w / 64.
void build_white_fade(const uint8_t* palette, int w, uint8_t* out) {
  for (int i = 0; i < 768; i++)
    out[i] = static_cast<uint8_t>((63 * w + (64 - w) * palette[i]) / 64);
}

}  // namespace parts::flash_anim

namespace parts {

// The part: waits for mark 10 without presenting, then 45 steps of four ticks.
void flash_anim_part() {
  using namespace flash_anim;
  host::DisplayState& d = host::display;
  fx::wait_until([] { return music::position_mark() >= kStartMark; });
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  const uint8_t* palette = DATA_BLOB(flash_anim_palette_bin).bytes;
  for (int w = 0; w < 64; w++) build_white_fade(palette, w, state.fades[w]);
  state.read_pos = 0;
  if (host::quit_flag) return;
  data::Blob stream = DATA_BLOB(flash_anim_stream_bin);
  for (int s = 1; s <= kSteps; s++) {
    if (s <= kFrames)
      state.read_pos = decode_frame(stream.bytes, stream.size, state.read_pos, d.display_memory);
    const uint8_t* shown = state.fades[kBrightness[s]];
    d.upload_source = shown;
    fx::set_palette_block(shown, 0, 256);
    d.upload_pending = 0;
    fx::wait_frames(kTicksPerFrame, fx::OnQuit::finish);
    host::present_frame();
    if (host::quit_flag) return;
  }
}

}  // namespace parts
