// win32_internal.h -- seams between the Win32 backend's own files: the one window, the clock
// without side effects, the servicing of the window while the program waits, and the test
// hook that shows one frame of the virtual clock.
#pragma once
#include <windows.h>

#include <cstdint>

namespace platform::win32 {

// The one window, or nullptr before window_create and after window_destroy.
HWND window();

// Monotonic nanoseconds from QueryPerformanceCounter, read without servicing the window.
uint64_t raw_clock_ns();

// Main thread only (other threads return at once): when the window's messages have not been
// pumped for a while, pumps them and hands close, Escape and the rest to the wait handler, so
// that Windows never sees the window as hung while the program waits without presenting.
void service_window_if_due();
void service_window_if_due(uint64_t now_ns);

// Whether an Escape or a close waits among the window's events for poll_event.
bool quit_pending();

// UTF-8 to UTF-16 into a buffer of n wide characters (cut short to fit; always terminated).
void to_wide(const char* text, wchar_t* out, int n);

// Draws the 640x400 image into the window as present() does (the presenter's one path).
void draw_image(const uint32_t* image, int mode_width, int mode_height, float blend);

#ifdef ZV_WIN32_TEST_HOOKS
// The test hook (ZV_SHOW_FRAME=N): time and sound are the virtual ones of the capture tool,
// and 70 Hz frame N is shown in the window and held there until Escape or a close.
bool frame_hook_on();
// From init: reads ZV_SHOW_FRAME and, when it is set, hands time to the virtual clock.
void frame_hook_start();
// present() in the hook: the picture is kept; the frame hook shows frame N's.
void frame_hook_keep(const uint32_t* image, int mode_width, int mode_height, float blend);
#endif

}  // namespace platform::win32

#ifdef ZV_WIN32_TEST_HOOKS
#include "platform/headless/headless_virtual.h"
// Returns from the calling function through the virtual backend while the test hook runs.
#define ZV_VIRTUAL(call) \
  if (platform::win32::frame_hook_on()) return platform_virtual::call
#else
#define ZV_VIRTUAL(call)
#endif
