// frame_hook_win32.cpp -- the test build's hook (zentrovia-test.exe, ZV_SHOW_FRAME=N): the
// demo runs on the capture tool's virtual clock and silent device, and at 70 Hz frame N the
// window shows that frame's picture through Direct3D, as the capture tool would record it, and
// holds it (drawn again on every size change and repaint) until Escape or a close, which then
// end the program as they always do. Compiled only into the test build.
#ifdef ZV_WIN32_TEST_HOOKS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace platform::win32 {

struct FrameHook {
  bool on = false;
  uint64_t frame = 0;
  bool shown = false;
  uint32_t image[640 * 400] = {};
  int mode_width = 320, mode_height = 200;  // as the headless backend's before the first frame
  float blend = 0.8f;
};
static FrameHook hook;

bool frame_hook_on() { return hook.on; }

void frame_hook_keep(const uint32_t* image, int mode_width, int mode_height, float blend) {
  std::memcpy(hook.image, image, sizeof hook.image);
  hook.mode_width = mode_width;
  hook.mode_height = mode_height;
  hook.blend = blend;
}

// Frame N: shows the kept picture and holds it, serving the window, until the user ends it;
// the ending message stays queued for poll_event, so the program ends in its own way.
static void on_frame(uint64_t k) {
  if (k != hook.frame || hook.shown) return;
  hook.shown = true;
  bool told = false;
  for (;;) {
    int width = 0, height = 0;
    drawable_size(&width, &height);
    presenter_resize(width, height);
    draw_image(hook.image, hook.mode_width, hook.mode_height, hook.blend);
    if (!told) {  // the tests take the screenshot once they read this
      std::printf("frame %llu shown\n", static_cast<unsigned long long>(k));
      std::fflush(stdout);
      told = true;
    }
    MSG m;
    if (GetMessageW(&m, nullptr, 0, 0) <= 0) return;
    TranslateMessage(&m);
    DispatchMessageW(&m);
    if (quit_pending()) return;
  }
}

void frame_hook_start() {
  const char* n = std::getenv("ZV_SHOW_FRAME");
  if (!n || !*n || hook.on) return;
  hook.on = true;
  hook.frame = std::strtoull(n, nullptr, 10);
  platform_virtual::init();  // the virtual clock now advances on this thread's reads
  platform_virtual::headless::set_frame_hook(on_frame);
}

}  // namespace platform::win32
#endif
