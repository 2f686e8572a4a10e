// window_headless.cpp -- no window: presents into a kept picture, hands out scripted events.
#include <cstring>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform.h"

namespace platform::headless {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

constexpr int kEventQueue = 16;

// The member initialisers are the program-start state: reset() assigns a fresh WindowData to get
// back to them.
struct WindowData {
  bool display_available = true;
  bool window = false;
  bool keep_picture = true;
  uint32_t image[640 * 400] = {};
  int mode_width = 320, mode_height = 200;
  float blend = 0.8f;
  uint64_t presents = 0;
  Event events[kEventQueue] = {};
  int event_head = 0, event_count = 0;
};
static WindowData window_data;

// The image pointer leads into the static buffer, so a later present() or reset() changes the
// pixels seen through it; the other fields are copies.
Picture last_picture() {
  const WindowData& w = window_data;
  return {w.image, w.mode_width, w.mode_height, w.blend, w.presents};
}

void push_event(Event e) {
  WindowData& w = window_data;
  // A full queue drops the new event, which would otherwise overwrite the oldest one.
  if (w.event_count == kEventQueue) return;
  // The first free slot lies event_count places after the head, wrapping round: head 14 with 3
  // waiting gives 17 % 16 = 1.
  w.events[(w.event_head + w.event_count) % kEventQueue] = e;
  w.event_count++;
}

void set_display_available(bool available) { window_data.display_available = available; }
void set_keep_picture(bool keep) { window_data.keep_picture = keep; }

void reset() {
  WindowData& w = window_data;
  // Saved because the assignment below would turn it back to true: the display choice outlives a
  // reset.
  bool available = w.display_available;
  std::memset(w.image, 0, sizeof w.image);
  w = WindowData{};
  w.display_available = available;
  reset_clock();
  reset_audio();
}

}  // namespace platform::headless

namespace platform {

bool init() {
  // Comes before the result, so the calling thread takes over the clock even when init() returns
  // false.
  headless::adopt_main_thread();
  return headless::window_data.display_available;
}
void shutdown() {}

bool window_create(bool) {
  headless::window_data.window = true;
  return true;
}
void window_destroy() { headless::window_data.window = false; }
void show_cursor(bool) {}

Event poll_event() {
  headless::WindowData& w = headless::window_data;
  if (w.event_count == 0) return Event::none;
  Event e = w.events[w.event_head];
  w.event_head = (w.event_head + 1) % headless::kEventQueue;
  w.event_count--;
  return e;
}

void drawable_size(int* width, int* height) {
  *width = 1280;
  *height = 720;
}

bool message_box(const char*, const char*) { return false; }
void set_wait_event_handler(void (*)(Event)) {}

int32_t presenter_create() { return 0; }
void presenter_destroy() {}
void presenter_resize(int, int) {}

void present(const uint32_t* colour_image, int mode_width, int mode_height, float blend) {
  headless::WindowData& w = headless::window_data;
  // Copies all 640 x 400 entries whatever the mode size. With keep_picture off, colour_image is
  // not read and the older picture stays, while the fields below still change.
  if (w.keep_picture) std::memcpy(w.image, colour_image, sizeof w.image);
  w.mode_width = mode_width;
  w.mode_height = mode_height;
  w.blend = blend;
  w.presents++;
}

// Same flag that present() tests before copying, so an image left unconverted on false is not
// kept.
bool present_reads_image() { return headless::window_data.keep_picture; }

}  // namespace platform
