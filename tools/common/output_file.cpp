// output_file.cpp -- temporary names in a fixed table, so that a signal handler can remove them
// with nothing but unlink.
#include "tools/common/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace output {

// ---------------------------------------------------------------------------------------------
// The file system's calls, with names in UTF-8
// ---------------------------------------------------------------------------------------------

#ifdef _WIN32
// Windows takes names in UTF-16: each call converts its UTF-8 name into a buffer on the stack
// (no allocation, so that removing the temporaries stays safe in a signal handler).
struct WideName {
  wchar_t text[PATH_MAX * 2];
  bool ok;
  explicit WideName(const char* name)
      : ok(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, text, PATH_MAX * 2) > 0) {
    if (!ok) text[0] = 0;
  }
};
using FileStatus = struct _stat64;
static int file_status(const char* name, FileStatus* st) {
  WideName w(name);
  return w.ok ? _wstat64(w.text, st) : (errno = EINVAL, -1);
}
static int create_new(const char* name) {
  WideName w(name);
  if (!w.ok) return errno = EINVAL, -1;
  return _wopen(w.text, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}
static void remove_name(const char* name) {
  WideName w(name);
  if (w.ok) DeleteFileW(w.text);
}
static FILE* open_in_place(const char* name) {
  WideName w(name);
  return w.ok ? _wfopen(w.text, L"wb") : (errno = EINVAL, nullptr);
}
// Replaces the final name at once; the data is on the disk before the call returns.
static int move_onto(const char* from, const char* to) {
  WideName f(from), t(to);
  if (!f.ok || !t.ok) return errno = EINVAL, -1;
  if (MoveFileExW(f.text, t.text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  DWORD e = GetLastError();
  errno = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? EACCES
          : e == ERROR_PATH_NOT_FOUND                              ? ENOENT
          : e == ERROR_DISK_FULL                                   ? ENOSPC
                                                                   : EIO;
  return -1;
}
// The last folder separator in a name: Windows takes both.
static const char* last_separator(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  return back > slash ? back : slash;
}
#else
using FileStatus = struct stat;
static int file_status(const char* name, FileStatus* st) { return stat(name, st); }
static int create_new(const char* name) {
  return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // 0666 less the umask
}
static void remove_name(const char* name) { unlink(name); }
static FILE* open_in_place(const char* name) { return std::fopen(name, "wb"); }
static int move_onto(const char* from, const char* to) { return rename(from, to); }
static const char* last_separator(const char* path) { return std::strrchr(path, '/'); }
#endif

FILE* open_input(const char* path) {
#ifdef _WIN32
  WideName w(path);
  return w.ok ? _wfopen(w.text, L"rb") : (errno = EINVAL, nullptr);
#else
  return std::fopen(path, "rb");
#endif
}

// ---------------------------------------------------------------------------------------------
// The temporaries
// ---------------------------------------------------------------------------------------------

// Files open under temporary names at the same time, at most: the capture tool's WAV,
// timeline, PNG frame and video, with room to spare.
constexpr int kSlots = 8;

struct Temporaries {
  char names[kSlots][PATH_MAX];
  std::atomic<bool> taken[kSlots];  // the slot belongs to an open output
  std::atomic<bool> used[kSlots];   // a file exists under the name: set once it is made
};
static Temporaries temporaries;

void output_remove_temporaries() {
  Temporaries& t = temporaries;
  for (int i = 0; i < kSlots; i++)
    if (t.used[i].load()) remove_name(t.names[i]);
}

// A free slot, taken; -1 when every slot is in use.
static int take_slot() {
  for (int i = 0; i < kSlots; i++)
    if (!temporaries.taken[i].exchange(true)) return i;
  return -1;
}

static void free_slot(int slot) {
  static_assert(std::atomic<bool>::is_always_lock_free);
  temporaries.used[slot].store(false);
  temporaries.taken[slot].store(false);
}

// Six letters or digits for a temporary name: the process, a count and the clock mixed, so that
// two runs, or two files of one run, pick different names at once.
static void fill_suffix(char* suffix) {
  static std::atomic<uint64_t> count{0};
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  uint64_t x = (static_cast<uint64_t>(getpid()) << 40) ^ (count.fetch_add(1) << 20) ^
               static_cast<uint64_t>(t.tv_nsec) ^ (static_cast<uint64_t>(t.tv_sec) << 30);
  x *= 0x9e3779b97f4a7c15ull;  // spread every input bit over the letters
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < 6; i++) {
    suffix[i] = kLetters[(x >> 58) % 62];
    x = x * 0x9e3779b97f4a7c15ull + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Open, close, commit, discard
// ---------------------------------------------------------------------------------------------

bool output_open(OutputFile* f, const char* path) {
  *f = OutputFile{};
  f->path = path;
  FileStatus st;
  if (file_status(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    f->file = open_in_place(path);  // a device or a pipe: written in place
    return f->file != nullptr;
  }
  const char* slash = last_separator(path);
  size_t dir_length = slash ? static_cast<size_t>(slash - path) + 1 : 0;
  const char* base = path + dir_length;
  if (!*base || dir_length + std::strlen(base) + 9 >= PATH_MAX) {
    errno = !*base ? EISDIR : ENAMETOOLONG;
    return false;
  }
  int slot = take_slot();
  if (slot < 0) {
    errno = EMFILE;
    return false;
  }
  // The name is listed before the file is made, so a signal at any moment finds it: unlinking
  // a name whose file is not made yet does nothing.
  char* name = temporaries.names[slot];
  std::memcpy(name, path, dir_length);
  name[dir_length] = '.';
  std::strcpy(name + dir_length + 1, base);
  std::strcat(name, ".XXXXXX");
  char* suffix = name + std::strlen(name) - 6;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
    fill_suffix(suffix);
    temporaries.used[slot].store(true);
    fd = create_new(name);
    if (fd < 0) temporaries.used[slot].store(false);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0 || !(f->file = fdopen(fd, "wb"))) {
    int error = errno;
    if (fd >= 0) {
      close(fd);
      remove_name(name);
    }
    free_slot(slot);
    errno = error;
    return false;
  }
  f->slot = slot;
  return true;
}

const char* output_written_path(const OutputFile* f) {
  return f->slot >= 0 ? temporaries.names[f->slot] : f->path;
}

bool output_close(OutputFile* f) {
  if (!f->file) return !f->failed;
  bool ok = std::ferror(f->file) == 0;
  int error = ok ? 0 : EIO;
  if (std::fflush(f->file) != 0) ok = false, error = errno;
  if (std::fclose(f->file) != 0 && ok) ok = false, error = errno;
  f->file = nullptr;
  if (!ok) {
    f->failed = true;
    errno = error;
  }
  return ok;
}

bool output_commit(OutputFile* f) {
  if (!output_close(f)) {
    output_discard(f);
    return false;
  }
  if (f->slot < 0) return true;
  if (move_onto(temporaries.names[f->slot], f->path) != 0) {
    output_discard(f);
    return false;
  }
  free_slot(f->slot);
  f->slot = -1;
  return true;
}

void output_discard(OutputFile* f) {
  int error = errno;
  if (f->file) std::fclose(f->file);
  f->file = nullptr;
  if (f->slot >= 0) {
    remove_name(temporaries.names[f->slot]);
    free_slot(f->slot);
  }
  f->slot = -1;
  errno = error;
}

}  // namespace output
