// no_spawn_web.cpp -- the browser build's C library has no posix_spawnp: the capture tool for
// node gets one that always fails, so --video says ffmpeg cannot be started, as where it is
// missing. Linked only into that build (cmake/web.cmake).
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
