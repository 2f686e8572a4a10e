// output_file.cpp -- temporary names in a fixed table, so that a signal handler can remove them
// with nothing but unlink.
#include "tools/common/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// The mode a new file gets: 0666 less the umask (read once: umask() sets as it reads).
static mode_t new_file_mode() {
  static const mode_t mode = [] {
    mode_t mask = umask(022);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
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
  char name[PATH_MAX];
  std::memcpy(name, path, dir_length);
  name[dir_length] = '.';
  std::strcpy(name + dir_length + 1, base);
  std::strcat(name, ".XXXXXX");
  int fd = mkostemp(name, O_CLOEXEC);
  if (fd >= 0) {
    // Listed once the name is final: a signal sees a whole name or none (a signal in between
    // leaves the file behind, as SIGKILL would).
    std::memcpy(temporaries.names[slot], name, std::strlen(name) + 1);
    temporaries.used[slot].store(true);
  }
  if (fd < 0 || fchmod(fd, new_file_mode()) != 0 || !(f->file = fdopen(fd, "wb"))) {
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
