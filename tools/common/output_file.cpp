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

namespace output {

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
    if (t.used[i].load()) unlink(t.names[i]);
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
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    f->file = std::fopen(path, "wb");  // a device or a pipe: written in place
    return f->file != nullptr;
  }
  const char* slash = std::strrchr(path, '/');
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
    fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // 0666 less the umask
    if (fd < 0) temporaries.used[slot].store(false);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0 || !(f->file = fdopen(fd, "wb"))) {
    int error = errno;
    if (fd >= 0) {
      close(fd);
      unlink(name);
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
  if (rename(temporaries.names[f->slot], f->path) != 0) {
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
    unlink(temporaries.names[f->slot]);
    free_slot(f->slot);
  }
  f->slot = -1;
  errno = error;
}

}  // namespace output
