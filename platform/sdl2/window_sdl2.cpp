// window_sdl2.cpp -- the SDL2 window: creation in the two modes, its events (Alt+Enter and F11
// toggle full-screen here), the mouse pointer, the message box, and the servicing of the window
// during waits.
// Needs SDL 2.26 (SDL_GetWindowSizeInPixels); main thread only.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "data/blobs.h"
#include "platform/platform.h"
#include "platform/sdl2/sdl2_internal.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kClientWidth = 1280, kClientHeight = 720;
constexpr char kTitle[] = "Zentrovia++";
constexpr int kIconSide = 64;  // data/icon_64.rgba: the forge's icon, RGBA rows
// Waits pump the window's events when they have not been pumped for this long, well inside
// the 50 ms after which a window may count as not responding.
constexpr uint64_t kServiceIntervalNs = 20'000'000;
// In window mode the pointer hides after this long without movement, as video players do.
constexpr uint64_t kPointerIdleNs = 2'000'000'000;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct WindowData {
  bool video = false;       // SDL's video subsystem is up
  pthread_t main_thread{};  // the thread that called init
  SDL_Window* window = nullptr;
  void (*wait_handler)(Event) = nullptr;
  uint64_t last_pump_ns = 0;   // when the events were last pumped (poll or service)
  bool servicing = false;      // guards the wait handler against re-entry
  bool full_screen = false;    // in full-screen now
  bool was_maximised = false;  // window mode before full-screen: maximised, or this rectangle
  SDL_Rect windowed{};
  bool pointer_shown = true;      // what SDL was last told
  uint64_t pointer_moved_ns = 0;  // the pointer's last movement over the window
  volatile bool lost = false;     // the X window was destroyed from outside: treated as a close
  volatile bool display_lost = false;  // the X connection broke: treated as a close too
  bool no_window_manager = false;      // X11 with no window manager running
};
static WindowData window_data;

// ---------------------------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------------------------

// Sizes the window so that its client area is 1280x720 physical pixels, also where a window
// coordinate spans several pixels (HiDPI).
static void fit_client_to_pixels(SDL_Window* w) {
  int ww, wh, pw, ph;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetWindowSizeInPixels(w, &pw, &ph);
  if (pw <= 0 || ph <= 0 || (pw == kClientWidth && ph == kClientHeight)) return;
  SDL_SetWindowSize(w, kClientWidth * ww / pw, kClientHeight * wh / ph);
}

// Puts the window into full-screen (borderless, covering its display) or window mode (framed,
// 1280x720 client, centred). The geometry is also set by hand, so that the picture is right
// where no window manager takes part.
static void set_fullscreen(SDL_Window* w, bool full) {
  window_data.full_screen = full;
  if (full) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &b) == 0) {
      SDL_SetWindowBordered(w, SDL_FALSE);
      SDL_SetWindowPosition(w, b.x, b.y);
      SDL_SetWindowSize(w, b.w, b.h);
    }
    // Asking for full-screen goes through the window manager, and SDL waits 100 ms for one
    // that is not there to answer: without one, the geometry above is all there is to do.
    if (!window_data.no_window_manager) SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    if (!window_data.no_window_manager) SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, kClientWidth, kClientHeight);
    fit_client_to_pixels(w);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

// Toggles between full-screen and window mode (Alt+Enter, F11). Leaving full-screen gives the
// window back as it was before: maximised, or at its own place and size. A program started in
// full-screen leaves it for the window mode it would have started in (maximised).
static void toggle_fullscreen(SDL_Window* w) {
  WindowData& win = window_data;
  if (!win.full_screen) {
    win.was_maximised = (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0;
    if (win.was_maximised) SDL_RestoreWindow(w);
    SDL_GetWindowPosition(w, &win.windowed.x, &win.windowed.y);
    SDL_GetWindowSize(w, &win.windowed.w, &win.windowed.h);
    set_fullscreen(w, true);
    return;
  }
  set_fullscreen(w, false);
  if (win.windowed.w > 0 && !win.was_maximised) {
    SDL_SetWindowSize(w, win.windowed.w, win.windowed.h);
    SDL_SetWindowPosition(w, win.windowed.x, win.windowed.y);
  } else {
    SDL_MaximizeWindow(w);
  }
}

// Shows or hides the pointer, calling SDL only when that changes.
static void set_pointer_shown(bool shown) {
  WindowData& win = window_data;
  if (shown == win.pointer_shown) return;
  win.pointer_shown = shown;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// The pointer as it should be now: hidden in full-screen, and in window mode once it has
// rested for kPointerIdleNs; a movement shows it again.
static void update_pointer(uint64_t now, bool moved) {
  WindowData& win = window_data;
  if (moved) win.pointer_moved_ns = now;
  // A movement taken after `now` was read is later than now: not at rest.
  bool resting = now >= win.pointer_moved_ns && now - win.pointer_moved_ns >= kPointerIdleNs;
  set_pointer_shown(!win.full_screen && !resting);
}

// Whether a key press asks for the other presentation: Alt+Enter or F11.
static bool is_fullscreen_toggle(const SDL_KeyboardEvent& k) {
  if (k.repeat) return false;
  if (k.keysym.sym == SDLK_F11) return true;
  return (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) &&
         (k.keysym.mod & KMOD_ALT);
}

// ---------------------------------------------------------------------------------------------
// A window destroyed from outside
// ---------------------------------------------------------------------------------------------

// When another program destroys the X window, every later request on it fails; Xlib's default
// handler would end the process on the spot. The handler below turns such failures into the
// window's loss (a close, seen by poll_event); other errors go on to the handler before it.
// libX11 is the one SDL has loaded; nothing is linked for it.
using XErrorFn = int (*)(Display*, XErrorEvent*);
static XErrorFn previous_x_handler = nullptr;
static XErrorFn (*set_x_handler)(XErrorFn) = nullptr;
static int (*x_sync)(Display*, int) = nullptr;
static Display* x_display = nullptr;
static unsigned long x_window_id = 0;
using XGetGeometryFn = int (*)(Display*, unsigned long, unsigned long*, int*, int*, unsigned*,
                               unsigned*, unsigned*, unsigned*);
static XGetGeometryFn x_get_geometry = nullptr;

static int on_x_error(Display* display, XErrorEvent* e) {
  if (window_data.lost || e->error_code == BadWindow || e->error_code == BadDrawable ||
      (x_window_id != 0 && e->resourceid == x_window_id)) {
    window_data.lost = true;
    return 0;
  }
  return previous_x_handler ? previous_x_handler(display, e) : 0;
}

// When the connection itself breaks (the X server dies, or another program kills this client),
// Xlib calls its I/O error handler and then its exit handler, whose default calls exit() on the
// spot, with the audio thread still running (std::terminate). Where Xlib lets the exit handler
// return (libX11 1.7 on), the loss ends the program as a close does: every later Xlib call on
// the dead connection returns at once. Where it does not, the I/O error handler leaves with
// _exit(1) after its line, as no orderly way remains.
using XIOErrorFn = int (*)(Display*);
using XIOErrorExitFn = void (*)(Display*, void*);
constexpr int kDisplayLostExit = 1;
static bool x_exit_handler_set = false;

static int on_x_io_error(Display*) {
  static const char kLine[] = "zentrovia: the connection to the X display was lost\n";
  if (!window_data.display_lost) (void)!write(2, kLine, sizeof kLine - 1);
  window_data.display_lost = true;
  window_data.lost = true;
  if (!x_exit_handler_set) _exit(kDisplayLostExit);
  return 0;
}

static void on_x_io_exit(Display*, void*) {}  // returning goes on, as after a close

// Whether an EWMH window manager runs on the display: its check window is named on the root.
static bool x_window_manager_runs(void* x11, Display* display) {
  using InternAtomFn = unsigned long (*)(Display*, const char*, int);
  using GetPropertyFn =
      int (*)(Display*, unsigned long, unsigned long, long, long, int, unsigned long,
              unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
  auto intern_atom = reinterpret_cast<InternAtomFn>(dlsym(x11, "XInternAtom"));
  auto get_property = reinterpret_cast<GetPropertyFn>(dlsym(x11, "XGetWindowProperty"));
  auto root_window =
      reinterpret_cast<unsigned long (*)(Display*)>(dlsym(x11, "XDefaultRootWindow"));
  auto x_free = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFree"));
  if (!intern_atom || !get_property || !root_window || !x_free) return true;  // not known: ask
  unsigned long check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", 1);
  if (check == 0) return false;  // no window manager ever named one on this display
  unsigned long type = 0, items = 0, after = 0;
  int format = 0;
  unsigned char* value = nullptr;
  constexpr unsigned long kAnyPropertyType = 0;
  int rc = get_property(display, root_window(display), check, 0, 1, 0, kAnyPropertyType, &type,
                        &format, &items, &after, &value);
  if (value) x_free(value);
  return rc != 0 || items > 0;  // rc != Success: not known, ask
}

static void watch_x_window(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  set_x_handler = reinterpret_cast<XErrorFn (*)(XErrorFn)>(dlsym(x11, "XSetErrorHandler"));
  x_sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XSync"));
  auto set_io_handler =
      reinterpret_cast<XIOErrorFn (*)(XIOErrorFn)>(dlsym(x11, "XSetIOErrorHandler"));
  auto set_io_exit_handler = reinterpret_cast<void (*)(Display*, XIOErrorExitFn, void*)>(
      dlsym(x11, "XSetIOErrorExitHandler"));
  x_get_geometry = reinterpret_cast<XGetGeometryFn>(dlsym(x11, "XGetGeometry"));
  if (!set_x_handler || !x_sync) return;
  x_display = info.info.x11.display;
  x_window_id = info.info.x11.window;
  XErrorFn before = set_x_handler(on_x_error);
  if (before != on_x_error) previous_x_handler = before;
  if (set_io_exit_handler) {
    set_io_exit_handler(x_display, on_x_io_exit, nullptr);
    x_exit_handler_set = true;
  }
  if (set_io_handler) set_io_handler(on_x_io_error);
  window_data.no_window_manager = !x_window_manager_runs(x11, x_display);
}

// Drawing through our own GL context does not tell that the window was destroyed (GLX handles
// the errors of its requests itself, and Mesa's software GL then spends seconds a frame on a
// window without a size): one round trip on the window before each drawing does (an error on it
// marks it lost; on Xvfb it costs some tens of microseconds).
bool sdl2::check_window_alive() {
  if (window_data.lost) return false;
  if (!x_get_geometry || !x_display) return true;
  unsigned long root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!x_get_geometry(x_display, x_window_id, &root, &x, &y, &w, &h, &border, &depth))
    window_data.lost = true;
  return !window_data.lost;
}

// Returns the player's meaning of one SDL event; Alt+Enter is acted on here and maps to none.
static Event translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: return Event::close;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE) return Event::escape;
      if (is_fullscreen_toggle(e.key) && window_data.window) toggle_fullscreen(window_data.window);
      return Event::none;
    case SDL_MOUSEMOTION: update_pointer(sdl2::raw_clock_ns(), true); return Event::none;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return Event::close;
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Event::resized;
        case SDL_WINDOWEVENT_MINIMIZED: return Event::minimised;
        case SDL_WINDOWEVENT_RESTORED: return Event::restored;
        default: return Event::none;
      }
    default: return Event::none;
  }
}

// ---------------------------------------------------------------------------------------------
// Servicing during waits
// ---------------------------------------------------------------------------------------------

// The one window, nullptr when there is none.
SDL_Window* sdl2::window() { return window_data.window; }

// Pumps and hands out every pending event when the last pump is long enough ago. Without a
// wait handler the events stay queued for poll_event.
void sdl2::service_window_if_due(uint64_t now) {
  WindowData& win = window_data;
  // The thread test comes first: other threads must not touch the rest of the record.
  if (!pthread_equal(pthread_self(), win.main_thread) || !win.window || !win.wait_handler ||
      win.servicing)
    return;
  if (now - win.last_pump_ns < kServiceIntervalNs) return;
  win.servicing = true;
  if (win.lost) win.wait_handler(Event::close);
  win.last_pump_ns = now;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Event ev = translate(e);
    if (ev != Event::none && win.wait_handler) win.wait_handler(ev);
  }
  update_pointer(now, false);
  win.servicing = false;
}

// The same, reading the clock itself.
void sdl2::service_window_if_due() {
  WindowData& win = window_data;
  if (!pthread_equal(pthread_self(), win.main_thread) || !win.window || !win.wait_handler) return;
  service_window_if_due(raw_clock_ns());
}

// ---------------------------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------------------------

// Whether SDL fell back to a driver that shows nothing (offscreen, dummy) without being asked
// for it through SDL_VIDEODRIVER: that is no display for a player.
static bool invisible_driver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0))
    return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || SDL_strcasecmp(asked, driver) != 0;
}

// libwayland-client tells stderr when it finds no compositor socket (no XDG_RUNTIME_DIR) while
// SDL only tries whether Wayland is there. Its log goes through a handler of ours: quiet while
// SDL probes the video drivers, on stderr as before afterwards. The library is the one SDL
// loads, so the handler holds for SDL's use of it.
static bool wayland_quiet = false;
static void wayland_log(const char* format, va_list args) {
  if (!wayland_quiet) std::vfprintf(stderr, format, args);
}
static void hook_wayland_log() {
  void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_GLOBAL);
  if (!wayland) return;
  using Handler = void (*)(const char*, va_list);
  auto set = reinterpret_cast<void (*)(Handler)>(dlsym(wayland, "wl_log_set_handler_client"));
  if (set) set(wayland_log);
}

// Starts SDL's video; false when no display can be opened.
bool init() {
  WindowData& win = window_data;
  win.main_thread = pthread_self();
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  hook_wayland_log();
  wayland_quiet = true;
  win.video = SDL_Init(SDL_INIT_VIDEO) == 0;
  wayland_quiet = false;
  std::string why = win.video ? "" : SDL_GetError();
  if (win.video && invisible_driver()) {
    why = std::string("only the invisible \"") + SDL_GetCurrentVideoDriver() + "\" video driver";
    SDL_Quit();
    win.video = false;
  }
  if (!win.video)
    std::fprintf(stderr,
                 "zentrovia: no display could be opened (%s); to watch it without one, record "
                 "it: zentrovia-capture --stop-after-row 18:60 --video zentrovia.mp4\n",
                 why.empty() ? "no video device" : why.c_str());
  return win.video;
}

// Closes the window if it is still there, then SDL itself.
void shutdown() {
  WindowData& win = window_data;
  window_destroy();
  // SDL_Quit would tear the window down all the same; after a lost connection only the rest.
  if (win.video && win.display_lost) SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
  if (win.video && !win.display_lost) SDL_Quit();
  win.video = false;
}

// Gives the window the program's icon (on X11 the window's _NET_WM_ICON); a window without
// one is no failure.
static void set_icon(SDL_Window* w) {
  data::Blob icon = DATA_BLOB(icon_64_rgba);
  if (icon.size != kIconSide * kIconSide * 4) return;
  // SDL copies the pixels into the window's property and never writes through the pointer.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.bytes), kIconSide, kIconSide, 32,
                                         kIconSide * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(w, s);
  SDL_FreeSurface(s);
}

// Creates the one window in window mode (resizable, 1280x720 client, shown maximised where a
// window manager maximises; restoring gives the 1280x720 client back) or full-screen (desktop
// sized, borderless); the screen saver stays off while it exists.
bool window_create(bool fullscreen) {
  WindowData& win = window_data;
  if (!win.video || win.window) return false;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  // An OpenGL window lets the renderer draw on the GPU without re-creating the window.
  win.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kClientWidth, kClientHeight, flags | SDL_WINDOW_OPENGL);
  if (!win.window)
    win.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kClientWidth, kClientHeight, flags);
  if (!win.window) return false;
  set_icon(win.window);
  win.lost = false;
  win.no_window_manager = false;
  watch_x_window(win.window);
  if (fullscreen) {
    set_fullscreen(win.window, true);
  } else {
    fit_client_to_pixels(win.window);
  }
  SDL_ShowWindow(win.window);
  if (!fullscreen) SDL_MaximizeWindow(win.window);
  SDL_DisableScreenSaver();
  SDL_RaiseWindow(win.window);
  win.last_pump_ns = win.pointer_moved_ns = sdl2::raw_clock_ns();
  return true;
}

// Destroys the window (if any) and lets the screen saver back.
void window_destroy() {
  WindowData& win = window_data;
  if (!win.window) return;
  // On a dead X connection SDL's teardown can wait for ever for the server's answer (the
  // window's unmapping): there is nothing left to tear down in the server.
  if (win.display_lost) {
    win.window = nullptr;
    return;
  }
  SDL_DestroyWindow(win.window);
  // Tearing down a window that is already gone fails in X, and the failure arrives with the
  // next round trip: take it here, while the handler above is still in place (SDL puts the
  // default one back before it closes the display).
  if (win.lost && !win.display_lost && x_sync) x_sync(x_display, 0);
  win.window = nullptr;
  SDL_EnableScreenSaver();
}

// The pointer shown or hidden now; from then on poll_event and the servicing keep it as
// update_pointer says.
void show_cursor(bool shown) {
  WindowData& win = window_data;
  win.pointer_shown = shown;
  win.pointer_moved_ns = sdl2::raw_clock_ns();
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// Takes at most one pending event and returns what it means to the player.
Event poll_event() {
  WindowData& win = window_data;
  if (!win.video) return Event::none;
  uint64_t now = win.last_pump_ns = sdl2::raw_clock_ns();
  if (win.lost) return Event::close;
  SDL_Event e;
  bool got = SDL_PollEvent(&e);
  Event ev = got ? translate(e) : Event::none;
  update_pointer(now, false);
  return ev;
}

// Size of the window's client area in physical pixels (0 x 0 without a window).
void drawable_size(int* width, int* height) {
  *width = *height = 0;
  if (window_data.window) SDL_GetWindowSizeInPixels(window_data.window, width, height);
}

// Information box with an OK button; works before init and without a window.
bool message_box(const char* caption, const char* text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, window_data.window) ==
         0;
}

// Sets the handler that receives close, Escape and the rest during waits.
void set_wait_event_handler(void (*handler)(Event)) { window_data.wait_handler = handler; }

}  // namespace platform
