// platform.h -- the player's only door to the OS: window, picture, clock, audio device.
//
// Three backends implement this list, and every executable links exactly one of them:
//   platform/sdl2/      the real one (SDL2 window, GPU presentation, audio device);
//   platform/headless/  no window and no device; a virtual clock that advances by itself,
//                       so that runs are deterministic (the capture tool and the tests);
//   platform/web/       a browser tab (canvas, AudioWorklet), for the browser build.
// Everything here is called on the main thread (the one running main(); in the browser build
// a worker) unless a comment says otherwise.
#pragma once
#include <cstdint>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------------------------

enum class Event : uint8_t {
  none,
  close,    // the user closed the window
  escape,   // the Escape key went down
  resized,  // the drawable size changed (read it with drawable_size)
  minimised,
  restored,
};

// Called by program entry once. false: no display can be opened (the program exits with -3).
bool init();
// Called by program entry last; closes whatever init and window_create opened.
void shutdown();

// Creates the one window: resizable with a 1280x720 client area, or borderless desktop-sized
// when fullscreen. Keeps the screen saver off while it exists. false on failure.
bool window_create(bool fullscreen);
void window_destroy();
// The mouse pointer over the window, shown (window mode) or hidden (full-screen) from now on.
// The backend then keeps it hidden in full-screen (also after Alt+Enter) and, in window mode,
// hides it after 2 s without movement and shows it again when it moves, as video players do.
void show_cursor(bool shown);
// Takes at most one pending window event (Alt+Enter is handled inside: it toggles full-screen).
Event poll_event();
// Size of the drawable in physical pixels.
void drawable_size(int* width, int* height);
// Information box with an OK button; returns when the user dismissed it. Needs no window.
// Returns false when no box could be shown (no display).
bool message_box(const char* caption, const char* text);

// Handler for close and Escape seen while the program waits without presenting (the backend
// services the window at least every 50 ms from clock_ns and audio_frames_played). Set by
// program entry; the handler sets the quit flag exactly as present_frame would.
void set_wait_event_handler(void (*handler)(Event));

// ---------------------------------------------------------------------------------------------
// Presentation of the 640x400 colour image
// ---------------------------------------------------------------------------------------------

// Creates the GPU objects for the window. Negative on failure.
int32_t presenter_create();
void presenter_destroy();
// The drawable changed size.
void presenter_resize(int width, int height);
// Uploads the 640x400 image (entries 0x00RRGGBB, row stride 640) and draws it: black clear,
// a centred 320s x 200s rectangle with s = max(1, min(W/320, H/200)) showing image columns
// 0..mode_width and rows 0..mode_height, colour (1-blend) x bilinear + blend x nearest, both
// clamped at the border of the whole texture. Does not wait for the vertical blank.
void present(const uint32_t* colour_image, int mode_width, int mode_height, float blend);
// Whether present() looks at the image at all (a headless run with no output does not); when
// not, present_frame leaves the palette conversion out.
bool present_reads_image();

// ---------------------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------------------

// Monotonic nanoseconds. Headless: every read advances the virtual clock by a small quantum.
// May be called from any thread; only main-thread calls service the window.
uint64_t clock_ns();
// Sleeps for about ns nanoseconds. Headless: advances the virtual clock by exactly ns.
void sleep_ns(uint64_t ns);
// Sleeps until clock_ns() reaches t (returns at once when it has). Headless: advances the
// virtual clock to exactly t.
void sleep_until_ns(uint64_t t);
// One short pause between two polls of something that moves by itself, like the music
// position: about half a millisecond, so that a wait on the music leaves the core idle.
// Headless: one clock read's quantum, so a wait ends where plain polling would end it.
void rest();

// ---------------------------------------------------------------------------------------------
// Audio device: 44,100 Hz, 16-bit signed, stereo interleaved
// ---------------------------------------------------------------------------------------------

// Called once for every finished buffer, on a thread of the backend's choosing.
using AudioDoneFn = void (*)();

// Opens the device. frames played restarts from 0. false when no device could be opened.
bool audio_open(AudioDoneFn on_done);
// Queues one buffer of frame_count frames (4,096 in this program). The memory stays valid
// and unchanged until on_done has been called for it. Called from the audio thread.
void audio_queue(const int16_t* frames, uint32_t frame_count);
// Sample frames actually played since audio_open.
uint32_t audio_frames_played();
// Drops every queued buffer without calling on_done, then closes the device.
void audio_close();
// Times since audio_open that the device wanted frames and none were queued (tests, benchmarks).
uint32_t audio_underruns();
// Whether the substitute device plays: no sound device, or it stopped; the position still runs
// in real time. Always false headless.
bool audio_substitute();
// Raises the calling thread to the highest priority the OS grants; returns what it got
// ("realtime (SCHED_FIFO n)", "nice -N" or "normal") for logs and notes. The audio thread's
// first call; the text stays valid after the thread has ended.
const char* raise_thread_priority();

}  // namespace platform
