// utf8_entry.cpp -- the entry of both Windows programs: wmain takes the arguments as UTF-16
// from the system, whatever the code page, and hands them on in UTF-8 to the program's own
// main (compiled as zv_utf8_main). A GUI-subsystem program started from a console (cmd.exe,
// PowerShell) gets no standard handles of its own: it attaches to that console, so that
// --help, --version and the one-line errors are seen there; started from Explorer it has no
// console and opens none.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int zv_utf8_main(int argc, char** argv);

// A handle that goes somewhere: a console, a file or a pipe.
static bool has_handle(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// Points stdout and stderr, where they go nowhere, at the parent's console when there is one.
static void attach_parent_console() {
  bool out = has_handle(STD_OUTPUT_HANDLE), err = has_handle(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out) (void)!std::freopen("CONOUT$", "w", stdout);
  if (!err) (void)!std::freopen("CONOUT$", "w", stderr);
}

// Lets a console take the terminal sequences the programs write (the capture tool's progress
// line clears its end with one); Windows 10's console does, once asked.
static void enable_terminal_sequences() {
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  if (h && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode))
    SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// The UTF-8 form of a NUL-terminated UTF-16 string, in memory that lives as long as the
// program (nullptr when there is none).
static char* to_utf8(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return nullptr;
  char* s = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
  if (s) WideCharToMultiByte(CP_UTF8, 0, w, -1, s, n, nullptr, nullptr);
  return s;
}

int wmain(int argc, wchar_t** wargv) {
  attach_parent_console();
  enable_terminal_sequences();
  char** argv = static_cast<char**>(std::calloc(static_cast<size_t>(argc) + 1, sizeof(char*)));
  if (!argv) return 1;
  for (int i = 0; i < argc; i++) {
    argv[i] = to_utf8(wargv[i]);
    if (!argv[i]) {
      std::fprintf(stderr, "argument %d is not valid UTF-16\n", i);
      return 2;
    }
  }
  return zv_utf8_main(argc, argv);
}
