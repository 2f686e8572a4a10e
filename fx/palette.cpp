// palette.cpp -- palette block upload, the 8.8 fixed-point fade and the per-frame tick.
#include "fx/fx.h"
#include "host/display.h"

namespace fx {

void set_palette_block(const uint8_t* source, uint8_t first, int32_t count) {
  host::dac_set_write_index(first);
  for (int32_t k = 0; k < 3 * count; k++) host::dac_write(source[k]);
}

void fade_step() {
  host::DisplayState& d = host::display;
  // fade_delta must be set before fade_steps is made nonzero, since reset_display leaves it null.
  if (d.fade_steps == 0) return;
  d.upload_pending = 1;
  d.upload_source = d.fade_palette;
  for (int i = 0; i < 768; i++) {
    // An accumulator of 0x0A80 plus a delta of 0x0080 gives 0x0B00, so the component goes from 10
    // to 11.
    d.fade_accum[i] = static_cast<int16_t>(d.fade_accum[i] + d.fade_delta[i]);
    d.fade_palette[i] = static_cast<uint8_t>(static_cast<int8_t>(d.fade_accum[i] >> 8));
  }
  d.fade_steps--;
}

void palette_tick() {
  host::DisplayState& d = host::display;
  if (d.upload_pending) {
    // Comes before fade_step, which redirects upload_source and would drop a block still waiting.
    set_palette_block(d.upload_source, 0, 256);
    d.upload_pending = 0;
  }
  fade_step();
}

}  // namespace fx
