// entry.cpp -- program entry: command line, window, presenter, the sequence, orderly shutdown;
// and the window procedure that turns close and Escape into the quit flag.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"
#include "music/music.h"
#include "platform/platform.h"

namespace host {

int32_t start_index = 0;
bool loop_flag = false;
bool window_mode = false;
bool quit_flag = false;

constexpr int kStartupFailure = -3;

void handle_event(uint8_t event) {
  switch (static_cast<platform::Event>(event)) {
    case platform::Event::close:
    case platform::Event::escape:
      quit_flag = true;
      break;
    case platform::Event::resized: {
      int w, h;
      platform::drawable_size(&w, &h);
      platform::presenter_resize(w, h);
      break;
    }
    default:
      break;
  }
}

static void handle_wait_event(platform::Event e) { handle_event(static_cast<uint8_t>(e)); }

// The run after the command line: window, presenter, sequence, shutdown.
int run_demo() {
  if (!platform::init()) return kStartupFailure;
  if (!platform::window_create(!window_mode)) {
    platform::shutdown();
    return kStartupFailure;
  }
  if (platform::presenter_create() < 0) {
    platform::presenter_destroy();
    platform::window_destroy();
    platform::shutdown();
    return kStartupFailure;
  }
  platform::show_cursor(window_mode);
  platform::set_wait_event_handler(handle_wait_event);
  quit_flag = false;
  run_sequence();
  music::stop_music();
  platform::presenter_destroy();
  platform::window_destroy();
  platform::shutdown();
  return 0;
}

void open_standard_files() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    // open() takes the lowest free descriptor, which is this one.
    open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
}

int run_program(int argc, const char* const* argv) {
  if (!parse_command_line(argc, argv)) {
    std::fprintf(stderr, "%s\n%s", kOptionListCaption, kOptionListText);
    platform::message_box(kOptionListCaption, kOptionListText);
    return 0;
  }
  return run_demo();
}

}  // namespace host
