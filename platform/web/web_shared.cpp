// web_shared.cpp -- the block shared with the page, its layout as the page reads it, and the
// frames handed to the page: a triple buffer, so the demo never waits for the page's drawing
// and the page always takes the newest finished frame at its display's own rate.
#include <cstddef>
#include <cstring>

#include "platform/web/web_internal.h"

namespace platform::web {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

Shared shared;
Kept kept;
bool stop_requested = false;

// The frame slots, bytes R, G, B, 255 as the canvas takes them; the demo thread fills the slot
// it owns (back) while the page shows another and the third waits in frame_state.
static uint32_t frame_pixels[kFrameSlots][kImageWidth * kImageHeight];
static uint32_t back_slot = 0;

// The page's word indices (web/index.html, table W).
#define ZV_WORD(field, index) \
  static_assert(offsetof(Shared, field) == 4 * (index), "web/index.html's W." #field " moved")
ZV_WORD(magic, 0);
ZV_WORD(event_head, 1);
ZV_WORD(event_tail, 2);
ZV_WORD(events, 3);
ZV_WORD(canvas_width, 19);
ZV_WORD(canvas_height, 20);
ZV_WORD(frame_state, 21);
ZV_WORD(frame_address, 22);
ZV_WORD(frame_mode_width, 25);
ZV_WORD(frame_mode_height, 28);
ZV_WORD(frame_blend, 31);
ZV_WORD(frame_number, 34);
ZV_WORD(audio_generation, 37);
ZV_WORD(audio_open, 38);
ZV_WORD(audio_acknowledged, 39);
ZV_WORD(slot_address, 40);
ZV_WORD(slot_frames, 44);
ZV_WORD(queued, 48);
ZV_WORD(finished, 49);
ZV_WORD(consumed, 50);
ZV_WORD(underruns, 51);
ZV_WORD(latency_frames, 52);
ZV_WORD(audio_running, 53);
ZV_WORD(substitute, 54);
ZV_WORD(virtual_clock, 55);
ZV_WORD(stop_frame, 56);
ZV_WORD(ended, 57);
#undef ZV_WORD

// ---------------------------------------------------------------------------------------------
// Frames (demo thread)
// ---------------------------------------------------------------------------------------------

// One pixel as the canvas takes it: 0x00RRGGBB to bytes R, G, B, 255.
static inline uint32_t canvas_pixel(uint32_t c) {
  return 0xff000000u | (c & 0x0000ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16);
}

void publish_frame(const uint32_t* image, int mode_width, int mode_height, float blend,
                   uint32_t number) {
  Shared& s = shared;
  uint32_t slot = back_slot;
  uint32_t* __restrict out = frame_pixels[slot];
  for (int i = 0; i < kImageWidth * kImageHeight; i++) out[i] = canvas_pixel(image[i]);
  s.frame_address[slot] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(out));
  s.frame_mode_width[slot] = static_cast<uint32_t>(mode_width);
  s.frame_mode_height[slot] = static_cast<uint32_t>(mode_height);
  s.frame_blend[slot] = blend;
  s.frame_number[slot] = number;
  // The slot's fields are written before the exchange that publishes it; the slot given back
  // is the one the page last left (or never took).
  uint32_t previous = __atomic_exchange_n(&s.frame_state, slot | kFrameFresh, __ATOMIC_SEQ_CST);
  back_slot = previous & 3u;
}

// Frame k of the virtual clock has come: the kept picture is what the capture tool records
// for it. With stop_frame only that frame is published (a test reads the canvas then) and the
// run ends there; without it a frame is published when the last one is 1/100 s of real time
// old, which is as often as any display shows one.
void on_virtual_frame(uint64_t k) {
  Shared& s = shared;
  static uint64_t last_publish_ns = 0;
  if (stop_requested) return;
  uint32_t stop = __atomic_load_n(&s.stop_frame, __ATOMIC_RELAXED);
  if (stop != 0 && k != stop) return;
  if (stop == 0) {
    uint64_t now = raw_clock_ns();
    if (now - last_publish_ns < 10'000'000) return;
    last_publish_ns = now;
  }
  publish_frame(kept.image, kept.mode_width, kept.mode_height, kept.blend,
                static_cast<uint32_t>(k));
  if (stop != 0) stop_requested = true;
}

}  // namespace platform::web
