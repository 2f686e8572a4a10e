// window_win32.cpp -- the Win32 window: its class and the two modes (a framed, resizable
// window with a 1280x720 client area, or a borderless one covering its monitor), the window
// procedure (close, destroy, size, paint, Escape; Alt+Enter and F11 toggle full-screen; no
// screen saver or monitor power-off), one message taken per poll, the mouse pointer, the
// message box, and the servicing of the window during waits.
// Sizes are physical pixels: the manifest declares per-monitor DPI awareness. Main thread only.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kClientWidth = 1280, kClientHeight = 720;
constexpr wchar_t kClassName[] = L"Zentrovia++";
constexpr wchar_t kTitle[] = L"Zentrovia++";
constexpr int kIconResource = 101;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_SYSMENU;
// Waits pump the window's messages when they have not been pumped for this long, well inside
// the 5 s after which Windows shows a window as not responding.
constexpr uint64_t kServiceIntervalNs = 20'000'000;
// In window mode the pointer hides after this long without movement, as video players do.
constexpr uint64_t kPointerIdleNs = 2'000'000'000;
constexpr int kEventQueue = 16;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct WindowData {
  bool registered = false;
  DWORD main_thread = 0;
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  bool destroying = false;  // window_destroy is tearing it down: WM_DESTROY is no close
  void (*wait_handler)(Event) = nullptr;
  uint64_t last_pump_ns = 0;
  bool servicing = false;
  bool full_screen = false;
  WINDOWPLACEMENT windowed{};  // window mode's place before full-screen
  bool has_windowed = false;
  bool pointer_shown = true;
  uint64_t pointer_moved_ns = 0;
  LPARAM pointer_at = -1;  // the last pointer position seen (Windows repeats unmoved ones)
  bool minimised = false;
  // Events the window procedure produced, handed out one at a time.
  Event events[kEventQueue] = {};
  int event_head = 0, event_count = 0;
};
static WindowData window_data;

// ---------------------------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------------------------

HWND win32::window() { return window_data.window; }

void win32::to_wide(const char* text, wchar_t* out, int n) {
  out[0] = 0;
  if (MultiByteToWideChar(CP_UTF8, 0, text, -1, out, n) == 0) {
    // Too long for the buffer: as much as fits.
    int got =
        MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(std::strlen(text)), out, n - 1);
    out[got > 0 ? got : 0] = 0;
  }
}

static void push_event(Event e) {
  WindowData& d = window_data;
  // A resize already waiting covers the next one: a drag sends a stream of them, and they
  // must not crowd an Escape or a close out of the queue.
  if (e == Event::resized) {
    for (int i = 0; i < d.event_count; i++)
      if (d.events[(d.event_head + i) % kEventQueue] == Event::resized) return;
  }
  if (d.event_count == kEventQueue) return;  // the oldest are the ones that count
  d.events[(d.event_head + d.event_count) % kEventQueue] = e;
  d.event_count++;
}

static Event pop_event() {
  WindowData& d = window_data;
  if (d.event_count == 0) return Event::none;
  Event e = d.events[d.event_head];
  d.event_head = (d.event_head + 1) % kEventQueue;
  d.event_count--;
  return e;
}

bool win32::quit_pending() {
  const WindowData& d = window_data;
  for (int i = 0; i < d.event_count; i++) {
    Event e = d.events[(d.event_head + i) % kEventQueue];
    if (e == Event::close || e == Event::escape) return true;
  }
  return false;
}

// The monitor's whole rectangle for the window.
static RECT monitor_rect(HWND w) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTOPRIMARY), &mi);
  return mi.rcMonitor;
}

// Full-screen: borderless, covering the window's monitor. Window mode: framed, back where it
// was before full-screen (or maximised, for a program that started in full-screen).
static void set_fullscreen(HWND w, bool full) {
  WindowData& d = window_data;
  if (full == d.full_screen) return;
  d.full_screen = full;
  if (full) {
    d.has_windowed = GetWindowPlacement(w, &d.windowed) != 0;
    RECT r = monitor_rect(w);
    SetWindowLongPtrW(w, GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
    SetWindowPos(w, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
  } else {
    SetWindowLongPtrW(w, GWL_STYLE, kWindowStyle | WS_VISIBLE);
    if (d.has_windowed) {
      SetWindowPlacement(w, &d.windowed);
      SetWindowPos(w, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    } else {
      SetWindowPos(w, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
      ShowWindow(w, SW_SHOWMAXIMIZED);
    }
  }
}

// The pointer as it should be now: hidden in full-screen, and in window mode once it has
// rested for kPointerIdleNs; a movement shows it again. Windows asks for it with WM_SETCURSOR;
// a change is applied at once when the pointer is over the client area.
static void update_pointer(uint64_t now, bool moved) {
  WindowData& d = window_data;
  if (moved) d.pointer_moved_ns = now;
  bool resting = now >= d.pointer_moved_ns && now - d.pointer_moved_ns >= kPointerIdleNs;
  bool shown = !d.full_screen && !resting;
  if (shown == d.pointer_shown) return;
  d.pointer_shown = shown;
  POINT p;
  RECT r;
  if (d.window && GetCursorPos(&p) && ScreenToClient(d.window, &p) && GetClientRect(d.window, &r) &&
      PtInRect(&r, p) && GetForegroundWindow() == d.window)
    SetCursor(shown ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
}

static LRESULT CALLBACK window_procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  WindowData& d = window_data;
  switch (message) {
    case WM_CLOSE:
      // The quit flag ends the program, which then destroys the window itself: the presenter
      // never draws into a window that is gone.
      push_event(Event::close);
      return 0;
    case WM_DESTROY:
      if (!d.destroying) push_event(Event::close);
      break;
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED) {
        d.minimised = true;
        push_event(Event::minimised);
      } else {
        if (d.minimised) push_event(Event::restored);
        d.minimised = false;
        push_event(Event::resized);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(w, &ps);  // validates; the picture comes with the next frame
      EndPaint(w, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the presenter covers every pixel
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        push_event(Event::escape);
        return 0;
      }
      if (wp == VK_F11 && !(lp & (1 << 30))) {  // bit 30: a repeat
        set_fullscreen(w, !d.full_screen);
        return 0;
      }
      break;
    case WM_SYSKEYDOWN:
      if (wp == VK_RETURN && (lp & (1 << 29)) && !(lp & (1 << 30))) {  // bit 29: Alt held
        set_fullscreen(w, !d.full_screen);
        return 0;
      }
      break;
    case WM_SYSCHAR:
      if (wp == VK_RETURN) return 0;  // Alt+Enter, handled: no beep
      break;
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
          return 0;  // neither while the demo runs
        // Alt alone (and Alt+Enter's Alt) would open the window menu's modal loop, which stops
        // the frames and shows the pointer: the demo has no menu to go to.
        case SC_KEYMENU: return 0;
        default: break;
      }
      break;
    case WM_MOUSEMOVE:
      if (lp != d.pointer_at) {
        d.pointer_at = lp;
        update_pointer(win32::raw_clock_ns(), true);
      }
      break;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        SetCursor(d.pointer_shown ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
        return TRUE;
      }
      break;
    case WM_DPICHANGED:
      if (!d.full_screen) {
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(w, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    default: break;
  }
  return DefWindowProcW(w, message, wp, lp);
}

// Takes one message from the queue (and those the system sends meanwhile) to the window
// procedure. false: none was waiting.
static bool take_message() {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  TranslateMessage(&m);
  DispatchMessageW(&m);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Servicing during waits
// ---------------------------------------------------------------------------------------------

void win32::service_window_if_due(uint64_t now) {
  WindowData& d = window_data;
  if (GetCurrentThreadId() != d.main_thread || !d.window || !d.wait_handler || d.servicing) return;
  if (now - d.last_pump_ns < kServiceIntervalNs) return;
  d.servicing = true;
  d.last_pump_ns = now;
  while (take_message()) {
  }
  for (Event e; (e = pop_event()) != Event::none;)
    if (d.wait_handler) d.wait_handler(e);
  update_pointer(now, false);
  d.servicing = false;
}

void win32::service_window_if_due() {
  WindowData& d = window_data;
  if (GetCurrentThreadId() != d.main_thread || !d.window || !d.wait_handler) return;
  service_window_if_due(raw_clock_ns());
}

// ---------------------------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------------------------

// Registers the window class; false (with one line on stderr) when it cannot be.
bool init() {
  WindowData& d = window_data;
  d.main_thread = GetCurrentThreadId();
  d.instance = GetModuleHandleW(nullptr);
#ifdef ZV_WIN32_TEST_HOOKS
  win32::frame_hook_start();
#endif
  if (d.registered) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = window_procedure;
  wc.hInstance = d.instance;
  wc.hIcon = LoadIconW(d.instance, MAKEINTRESOURCEW(kIconResource));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  d.registered = RegisterClassExW(&wc) != 0;
  if (!d.registered)
    std::fprintf(stderr,
                 "zentrovia: no window class could be registered (error %lu); to watch it "
                 "without a window, record it: zentrovia-capture --wav zentrovia.wav\n",
                 GetLastError());
  return d.registered;
}

void shutdown() {
  WindowData& d = window_data;
  window_destroy();
  if (d.registered) UnregisterClassW(kClassName, d.instance);
  d.registered = false;
}

// Creates the one window, shown maximised in window mode (restoring gives the 1280x720 client
// back) or borderless over its monitor; the screen saver and power-off stay away meanwhile.
bool window_create(bool fullscreen) {
  WindowData& d = window_data;
  if (!d.registered || d.window) return false;
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, kWindowStyle, FALSE, 0);
  d.full_screen = false;
  d.has_windowed = false;
  d.event_count = 0;
  d.window =
      CreateWindowExW(0, kClassName, kTitle, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, d.instance, nullptr);
  if (!d.window) {
    std::fprintf(stderr, "zentrovia: no window could be made (error %lu)\n", GetLastError());
    return false;
  }
  if (fullscreen) {
    ShowWindow(d.window, SW_SHOWNORMAL);
    set_fullscreen(d.window, true);
    d.has_windowed = false;  // leaving it gives the window mode's start: maximised
  } else {
    ShowWindow(d.window, SW_SHOWMAXIMIZED);
  }
  SetForegroundWindow(d.window);
  SetFocus(d.window);
  SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
  d.last_pump_ns = d.pointer_moved_ns = win32::raw_clock_ns();
  d.event_count = 0;  // what creation produced is the window's start, not an event
  push_event(Event::resized);
  return true;
}

void window_destroy() {
  WindowData& d = window_data;
  if (!d.window) return;
  d.destroying = true;
  DestroyWindow(d.window);
  d.destroying = false;
  d.window = nullptr;
  d.event_count = 0;
  SetThreadExecutionState(ES_CONTINUOUS);
}

void show_cursor(bool shown) {
  WindowData& d = window_data;
  d.pointer_moved_ns = win32::raw_clock_ns();
  d.pointer_shown = !shown;  // makes update_pointer apply it
  update_pointer(d.pointer_moved_ns, false);
}

// Takes at most one message from the queue, then hands out at most one event.
Event poll_event() {
  WindowData& d = window_data;
  if (!d.window) return Event::none;
  uint64_t now = d.last_pump_ns = win32::raw_clock_ns();
  if (d.event_count == 0) take_message();
  update_pointer(now, false);
  return pop_event();
}

void drawable_size(int* width, int* height) {
  *width = *height = 0;
  RECT r;
  if (window_data.window && GetClientRect(window_data.window, &r)) {
    *width = r.right - r.left;
    *height = r.bottom - r.top;
  }
}

// Information box with an OK button and the information icon, owned by no window.
bool message_box(const char* caption, const char* text) {
  static wchar_t wide_caption[256], wide_text[4096];
  win32::to_wide(caption, wide_caption, 256);
  win32::to_wide(text, wide_text, 4096);
  return MessageBoxW(nullptr, wide_text, wide_caption,
                     MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND) != 0;
}

void set_wait_event_handler(void (*handler)(Event)) { window_data.wait_handler = handler; }

}  // namespace platform
