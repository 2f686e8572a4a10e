// window_web.cpp -- the browser tab as the window: start and end, the events the page hands
// over (Escape, full-screen left by the browser, the tab closed, the canvas resized), the
// message box as a line on the page, and the presenter's half on this side: frames published
// to the page, which scales them onto its canvas (web/index.html).
// Needs Emscripten with threads, main() proxied onto a worker.
#include <emscripten.h>
#include <pthread.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace platform::web {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

// Waits hand the events to the wait handler when they have not been taken for this long.
constexpr uint64_t kServiceIntervalNs = 20'000'000;

struct WindowData {
  pthread_t demo_thread{};
  bool started = false;
  void (*wait_handler)(Event) = nullptr;
  uint64_t last_take_ns = 0;
  bool servicing = false;
  uint32_t presents = 0;
};
static WindowData window_data;

bool on_demo_thread() {
  return window_data.started && pthread_equal(pthread_self(), window_data.demo_thread);
}

// Takes the oldest event the page has handed over; none when there is none.
static Event take_event() {
  Shared& s = shared;
  if (stop_requested) {
    stop_requested = false;  // once: the run ends as after Escape
    return Event::escape;
  }
  uint32_t head = __atomic_load_n(&s.event_head, __ATOMIC_RELAXED);
  if (head == __atomic_load_n(&s.event_tail, __ATOMIC_ACQUIRE)) return Event::none;
  uint32_t e = __atomic_load_n(&s.events[head % kEventRing], __ATOMIC_RELAXED);
  __atomic_store_n(&s.event_head, head + 1, __ATOMIC_RELEASE);
  return e <= static_cast<uint32_t>(Event::restored) ? static_cast<Event>(e) : Event::none;
}

void service_events_if_due(uint64_t now) {
  WindowData& w = window_data;
  if (!on_demo_thread() || !w.wait_handler || w.servicing) return;
  if (now - w.last_take_ns < kServiceIntervalNs) return;
  w.servicing = true;
  w.last_take_ns = now;
  for (Event e; (e = take_event()) != Event::none;) w.wait_handler(e);
  w.servicing = false;
}

}  // namespace platform::web

namespace platform {

// ---------------------------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------------------------

// Hands the shared block to the page, which fills in its settings before this returns (the
// call runs on the page's thread while this one waits).
bool init() {
  using namespace web;
  WindowData& w = window_data;
  Shared& s = shared;
  w.demo_thread = pthread_self();
  w.started = true;
  s.magic = kMagic;
  s.frame_state = 1;  // slot 1 waits, the page holds slot 2, the demo writes slot 0
  int attached = MAIN_THREAD_EM_ASM_INT(
      { return Module["zvAttach"] ? Module["zvAttach"](HEAPU8.buffer, $0) : 0; }, &s);
  if (!attached) return false;
  if (__atomic_load_n(&s.virtual_clock, __ATOMIC_ACQUIRE)) {
    platform_virtual::init();  // the virtual clock now advances on this thread's reads
    platform_virtual::headless::set_frame_hook(on_virtual_frame);
  } else {
    start_audio_service();
  }
  return true;
}

// Tells the page that the program is done with it.
void shutdown() {
  web::stop_audio_service();
  __atomic_store_n(&web::shared.ended, 1u, __ATOMIC_RELEASE);
}

// The tab is the window; full-screen needs a click on the page (the page asks for it).
bool window_create(bool) { return true; }
void window_destroy() {}
void show_cursor(bool) {}

Event poll_event() {
  web::window_data.last_take_ns = web::raw_clock_ns();
  return web::take_event();
}

// The canvas's size in device pixels.
void drawable_size(int* width, int* height) {
  *width = static_cast<int>(__atomic_load_n(&web::shared.canvas_width, __ATOMIC_RELAXED));
  *height = static_cast<int>(__atomic_load_n(&web::shared.canvas_height, __ATOMIC_RELAXED));
}

// The page shows the text in its message line.
bool message_box(const char* caption, const char* text) {
  MAIN_THREAD_EM_ASM(
      {
        if (Module["zvMessage"]) Module["zvMessage"](UTF8ToString($0), UTF8ToString($1));
      },
      caption, text);
  return true;
}

void set_wait_event_handler(void (*handler)(Event)) { web::window_data.wait_handler = handler; }

// ---------------------------------------------------------------------------------------------
// Presentation: this side publishes, the page draws
// ---------------------------------------------------------------------------------------------

int32_t presenter_create() { return 0; }
void presenter_destroy() {}
void presenter_resize(int, int) {}

// The page always shows the picture.
bool present_reads_image() { return true; }

// Publishes the picture as the page's newest frame. In the virtual clock the picture is kept
// instead, and the frame hook publishes it at the 70 Hz frame times.
void present(const uint32_t* colour_image, int mode_width, int mode_height, float blend) {
  using namespace web;
  if (shared.virtual_clock) {
    std::memcpy(kept.image, colour_image, sizeof kept.image);
    kept.mode_width = mode_width;
    kept.mode_height = mode_height;
    kept.blend = blend;
    return;
  }
  publish_frame(colour_image, mode_width, mode_height, blend, ++window_data.presents);
}

}  // namespace platform
