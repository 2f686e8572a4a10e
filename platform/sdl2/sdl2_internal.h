// sdl2_internal.h -- seams between the SDL2 backend's own files: the one window, the clock
// without side effects, and the servicing of the window while the program waits.
#pragma once
#include <cstdint>

struct SDL_Window;

namespace platform::sdl2 {

// The one window, or nullptr before window_create and after window_destroy.
SDL_Window* window();

// How the presenter draws: "cpu" (the software presenter into the window's surface),
// "gl-shader" (one shader pass in its own OpenGL context), else the name of SDL's renderer, or
// "none" before presenter_create.
const char* presenter_name();

// Main thread: finds out, with one round trip, whether the X window still exists (a destroyed
// one then reads as closed), where the drawing itself would not tell. False: it is lost.
bool check_window_alive();

// Monotonic nanoseconds, read without servicing the window.
uint64_t raw_clock_ns();

// Main thread only (other threads return at once): when the window's events have not been
// pumped for a while, pumps them and hands close, Escape and the rest to the wait handler, so
// that the desktop never sees the window as hung while the program waits without presenting.
// Called by clock_ns and sleep_ns, and by the audio device's frames-played query.
void service_window_if_due();
// The same with the time already read.
void service_window_if_due(uint64_t now_ns);

}  // namespace platform::sdl2
