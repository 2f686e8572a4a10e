// entry.cpp -- program entry: command line, window, presenter, the sequence, orderly shutdown;
// and the window procedure that turns close and Escape into the quit flag.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"
#include "music/music.h"
#include "platform/platform.h"

namespace host {

bool quit_flag = false;

constexpr int kStartupFailure = -3;

void handle_event(uint8_t event) {
  switch (static_cast<platform::Event>(event)) {
    case platform::Event::close:
    case platform::Event::escape: quit_flag = true; break;
    case platform::Event::resized: {
      int w, h;
      platform::drawable_size(&w, &h);
      platform::presenter_resize(w, h);
      break;
    }
    default: break;
  }
}

static void handle_wait_event(platform::Event e) { handle_event(static_cast<uint8_t>(e)); }

int run_program(const Options& options, PartsTable table) {
  if (!platform::init()) return kStartupFailure;
  if (!platform::window_create(!options.window)) {
    platform::shutdown();
    return kStartupFailure;
  }
  if (platform::presenter_create() < 0) {
    platform::presenter_destroy();
    platform::window_destroy();
    platform::shutdown();
    return kStartupFailure;
  }
  platform::show_cursor(options.window);
  platform::set_wait_event_handler(handle_wait_event);
  quit_flag = false;
  run_sequence(table, options);
  music::stop_music();
  platform::presenter_destroy();
  platform::window_destroy();
  platform::shutdown();
  return 0;
}

void open_standard_files() {
#ifdef _WIN32
  // The C library of Windows gives every process descriptors 0, 1 and 2.
#else
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    // open() takes the lowest free descriptor, which is this one.
    open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
#endif
}

// Whether an argument is --version: then the program says its name and version, and nothing
// else happens.
static bool asks_for_version(int argc, const char* const* argv) {
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "--version") == 0) return true;
  return false;
}

int run_command_line(int argc, const char* const* argv, PartsTable table) {
  if (asks_for_version(argc, argv)) {
    std::printf("zentrovia %s\n", ZV_VERSION);
    return 0;
  }
  Options options;
  if (!parse_command_line(argc, argv, table, &options)) {
    const char* text = option_list_text(table);
    std::printf("%s\n%s%s", kOptionListCaption, text, kOptionListNotes);
    std::fflush(stdout);
    // At a terminal the list is read there, and a box would hold the terminal until its OK; the
    // box is for a start without one (the desktop's menu, a file manager).
    if (isatty(1) != 1) platform::message_box(kOptionListCaption, text);
    return 0;
  }
  return run_program(options, table);
}

}  // namespace host
