// capture_video.cpp -- video through one ffmpeg run: the frames into its standard input as
// YUV 4:2:0, the audio into its fd 3 as raw PCM, each pipe fed by a writer thread of its own so
// that neither waits for the other. Arguments go to ffmpeg as a vector (no shell); file names
// get the "file:" prefix so that a name that starts with '-' or names a protocol is still only
// a file.
//
// The frames go into their pipe by reference (vmsplice): the pipe holds at most one frame's
// bytes, so once a frame has gone in whole, ffmpeg has read every byte of the frame before it,
// whose buffer is then free again. Where the pipe cannot be made that small, or vmsplice is
// refused, the frames are written (copied) instead.
//
// No writer waits on a pipe without end: the pipes are written without blocking, and a writer
// waits for room with poll, woken when the other writer fails. An encoder that takes nothing
// for kStallSeconds (a second once it has said an error) has stopped: a full disk leaves
// ffmpeg waiting for audio it will never need while the frames' pipe is full, or a program
// never reads. It is killed with its process group, and the run fails. An encoder that exits
// with 0 has succeeded only when it said no error and the file it wrote is whole (its boxes or
// elements fill it exactly, the index among them).
#include "tools/capture/capture_video.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#include <sys/uio.h>
#endif

#include <strings.h>
#include <time.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "present/presenter.h"
#include "tools/capture/capture_container.h"
#include "tools/capture/capture_errors.h"
#include "tools/capture/capture_signals.h"
#include "tools/common/output_file.h"

extern char** environ;

namespace capture {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

// The largest frame encoded: H.264 level 5.2's 36,864 macroblocks (4096x2304), at most 4096
// pixels a side. Beyond it encoders want memory without bound (8192x8192 took 23.7 GB).
constexpr int kMaxVideoSide = 4096;
constexpr int64_t kMaxVideoPixels = 4096 * 2304;
// ffmpeg's last lines of messages shown when it fails.
constexpr int kLogLines = 8;
// Frame buffers: one being filled, one going into the pipe, one still in it, one to spare.
constexpr int kBuffers = 4;
// Frames waiting for the writer (a picture that does not change queues its buffer again).
constexpr int kQueue = 8;
// Output rows scaled and converted at a time: 32 rows of 1920 pixels are 240 KiB, which stay
// in the cache between the scaler and the converter.
constexpr int kBandRows = 32;
// ffmpeg takes the audio as its encoders' timestamps ask for it, and the video's encoder puts
// out its first packet only some 60 frames after it took the first (its lookahead and frame
// threads), which at --fps 1 is a minute of audio; until then it reads frames only, and a
// feed that waited for room for the audio would never send those frames. So ffmpeg's reader
// of the audio keeps up to 16,384 of its packets (1024 samples each: 6.3 minutes) queued, and
// here the audio waits for its writer in 2 MiB (11.9 s).
constexpr int kAudioPackets = 16384;
constexpr size_t kAudioRing = 2u << 20;
constexpr size_t kAudioFrameBytes = 4;  // 16-bit stereo
constexpr int kAudioRate = 44100;
// The largest pipe asked for: the default limit of an unprivileged process (1 MiB).
constexpr int kMaxPipe = 1 << 20;
// An encoder that takes no byte of a stream for this long, while a writer has bytes for it,
// has stopped. ffmpeg reads a frame for every frame it encodes, well under a second even at
// 4096x2304 on two cores. Once it has said an error the run fails anyway (a good run says
// none), and a second is enough.
constexpr int kStallSeconds = 5, kStallAfterErrorSeconds = 1;
// How often a writer that waits for room looks whether ffmpeg said something.
constexpr int kStallCheckMs = 200;

// What the main thread and the two writers share, under the mutex.
struct Feed {
  std::mutex m;
  std::condition_variable to_main, to_video, to_audio;
  // Frames: references to each buffer (queued, going in, or possibly still in the pipe), and
  // the queue of buffers to send.
  int refs[kBuffers] = {};
  int queue[kQueue] = {};
  int queue_head = 0, queued = 0;
  // Audio: the bytes from audio_head on, audio_used of them, wrapping.
  size_t audio_head = 0, audio_used = 0;
  bool closing = false;  // no more frames or audio: the writers end when they are sent
  int error = 0;         // errno of the first failed write; then nothing more is sent
  bool stalled = false;  // the failure: the encoder took nothing for stall_seconds
  int stall_seconds = 0;
  const char* failed_stream = nullptr;  // "frames" or "audio", what the failed write carried
};
// Made when the output opens and never destroyed: a writer may still wait on it while the
// process exits (a failure elsewhere ends the run with exit()).
static Feed* feed;

struct Video {
  pid_t pid = -1;
  output::OutputFile out;  // the output under its temporary name, which ffmpeg writes
  const char* output = nullptr;
  const char* format = nullptr;  // ffmpeg's name of the output container
  int fps = 70;
  int64_t frames = 0;    // frames sent to ffmpeg
  bool running = false;  // started, and no write has failed
  bool stopped = false;  // ffmpeg stopped taking frames or audio: it failed of itself
  int width = 0, height = 0;
  size_t frame_bytes = 0, stride = 0;  // a frame's bytes, and its buffer's in whole pages
  int video_fd = -1, audio_fd = -1;    // the pipes' write ends
  int log_fd = -1;                     // ffmpeg's messages, in memory
  int wake_fd = -1;                    // readable once a writer failed: the other stops waiting
  int wake_signal_fd = -1;             // its write end
  bool splice = false;                 // frames go in by reference
  uint8_t* buffers = nullptr;          // kBuffers frames of frame_bytes, page-aligned
  uint8_t* audio = nullptr;            // kAudioRing bytes
  std::vector<uint32_t> band;          // kBandRows output rows of colour
  int last = -1;                       // the buffer of the last frame, its picture's count
  uint64_t last_presents = 0;
  pthread_t video_writer{}, audio_writer{};
};
static Video video;

// ---------------------------------------------------------------------------------------------
// The frames in the encoder's own format
// ---------------------------------------------------------------------------------------------

// ThreadSanitizer's runtime is not up yet when the loader runs the ifunc resolver of a
// target_clones function, and the resolver's instrumented code crashes the program at load.
#if defined(__SANITIZE_THREAD__)
#define ZV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZV_THREAD_SANITIZER 1
#endif
#endif

// Full-range RGB to limited-range ("tv") BT.709 YUV, 16.16: Y from 16 to 235, Cb and Cr around
// 128 from 16 to 240. Each row's coefficients sum to the full scale (Y) or to 0 (Cb, Cr).
constexpr int32_t kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int32_t kUr = -6596, kUg = -22188, kUb = 28784;
constexpr int32_t kVr = 28784, kVg = -26145, kVb = -2639;

// width x height pixels 0x00RRGGBB (both even) into 4:2:0 planes: a luma sample per pixel, a
// chroma pair per 2 x 2 block from the block's mean colour. Plain loops over whole rows, which
// the compiler turns into vector code (eight pixels a step where the processor has AVX2). A band
// of a frame's rows starting at an even row fills its own rows of each plane.
#if defined(__x86_64__) && defined(__linux__) && !defined(ZV_THREAD_SANITIZER)
__attribute__((target_clones("avx2", "default")))
#endif
static void
to_yuv420(const uint32_t* rgb, int width, int height, uint8_t* y_plane, uint8_t* u_plane,
          uint8_t* v_plane) {
  size_t pixels = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < pixels; i++) {
    int32_t r = rgb[i] >> 16 & 255, g = rgb[i] >> 8 & 255, b = rgb[i] & 255;
    y_plane[i] = static_cast<uint8_t>(16 + ((kYr * r + kYg * g + kYb * b + 32768) >> 16));
  }
  for (int y = 0; y < height; y += 2) {
    const uint32_t* row0 = rgb + static_cast<size_t>(y) * width;
    const uint32_t* row1 = row0 + width;
    uint8_t* u = u_plane + static_cast<size_t>(y / 2) * (width / 2);
    uint8_t* v = v_plane + static_cast<size_t>(y / 2) * (width / 2);
    for (int x = 0; x < width / 2; x++) {
      uint32_t a = row0[2 * x], b = row0[2 * x + 1], c = row1[2 * x], d = row1[2 * x + 1];
      // Sums of four: the mean's 16.16 products are the sums' with two more bits of shift.
      int32_t r = (a >> 16 & 255) + (b >> 16 & 255) + (c >> 16 & 255) + (d >> 16 & 255);
      int32_t g = (a >> 8 & 255) + (b >> 8 & 255) + (c >> 8 & 255) + (d >> 8 & 255);
      int32_t bl = (a & 255) + (b & 255) + (c & 255) + (d & 255);
      u[x] = static_cast<uint8_t>(128 + ((kUr * r + kUg * g + kUb * bl + (1 << 17)) >> 18));
      v[x] = static_cast<uint8_t>(128 + ((kVr * r + kVg * g + kVb * bl + (1 << 17)) >> 18));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Running ffmpeg
// ---------------------------------------------------------------------------------------------

// The standard files of a child: stdin from in_fd (inherited when -1), fd 3 from fd3 (none
// when -1), stdout on /dev/null, stderr onto log_fd (/dev/null when -1).
struct ChildFiles {
  int in_fd = -1, fd3 = -1, log_fd = -1;
};

// Starts args[0] from PATH with the given files and the default SIGPIPE (this process ignores
// it), in a process group of its own, so that a stopped encoder is killed with whatever it
// started. false with errno set when it could not be started.
//
// The file actions run in order in the child: a source at 0-3 would be overwritten by an
// earlier action, or overwrite a target a later one reads (ffmpeg's messages on fd 3 went into
// the audio pipe). So every source is first copied above 3, whatever this process holds.
static bool spawn(std::vector<std::string>& args, const ChildFiles& files, pid_t* pid) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int lifted[3] = {-1, -1, -1};
  auto source = [&](int fd, int i) {
    if (fd < 0 || fd > 3) return fd;
    return lifted[i] = fcntl(fd, F_DUPFD_CLOEXEC, 4);
  };
  int in_fd = source(files.in_fd, 0), fd3 = source(files.fd3, 1), log_fd = source(files.log_fd, 2);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&fa, in_fd, 0);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&fa, fd3, 3);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (log_fd >= 0)
    posix_spawn_file_actions_adddup2(&fa, log_fd, 2);
  else
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  bool lost = (files.in_fd >= 0 && in_fd < 0) || (files.fd3 >= 0 && fd3 < 0) ||
              (files.log_fd >= 0 && log_fd < 0);
  int rc = lost ? errno : posix_spawnp(pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  for (int fd : lifted)
    if (fd >= 0) close(fd);
  errno = rc;
  return rc == 0;
}

// Waits for pid; 0 when it exited with 0, else a description of how it ended in *how.
static int wait_for(pid_t pid, std::string* how = nullptr) {
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  int code = -1;
  std::string text = "could not be waited for";
  if (r >= 0 && WIFEXITED(status)) {
    code = WEXITSTATUS(status);
    text = "exited with status " + std::to_string(code);
  } else if (r >= 0 && WIFSIGNALED(status)) {
    text = std::string("was killed by signal ") + std::to_string(WTERMSIG(status));
  }
  if (how) *how = text;
  return code;
}

// ffmpeg's last lines, indented, on stderr: why it failed, in its own words (the end of its
// log; ffmpeg says little at the level it is given).
static void show_ffmpeg_log() {
  Video& v = video;
  if (v.log_fd < 0) return;
  struct stat st;
  if (fstat(v.log_fd, &st) != 0) return;
  static char text[8192];
  off_t from = st.st_size > static_cast<off_t>(sizeof text) ? st.st_size - sizeof text : 0;
  ssize_t n = pread(v.log_fd, text, sizeof text, from);
  if (n <= 0) return;
  // The start of the last kLogLines lines (a line cut off at the front of the window counts).
  ssize_t start = n;
  if (text[start - 1] == '\n') start--;
  for (int lines = 0; start > 0; start--)
    if (text[start - 1] == '\n' && ++lines == kLogLines) break;
  for (ssize_t i = start; i < n;) {
    ssize_t end = i;
    while (end < n && text[end] != '\n') end++;
    std::fprintf(stderr, "  ffmpeg: %.*s\n", static_cast<int>(end - i), text + i);
    i = end + 1;
  }
}

// Whether ffmpeg said anything: at its level "error", every line is an error, and a good run
// says nothing.
static bool ffmpeg_said_something() {
  struct stat st;
  return video.log_fd >= 0 && fstat(video.log_fd, &st) == 0 && st.st_size > 0;
}

// A pipe whose ends are close-on-exec (ffmpeg gets only its own, as 0 or 3, and sees the end of
// the data), and whose write end does not block: the writers wait for room in poll.
static bool make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  int flags = fcntl(fds[1], F_GETFL);
  return flags >= 0 && fcntl(fds[1], F_SETFL, flags | O_NONBLOCK) == 0;
}

// The pipe's size: as near to bytes as the system makes it without going over, when at most
// is set; else as large as it lets, up to bytes. The size it has.
static int size_pipe(int fd, int bytes, bool at_most) {
#ifdef F_SETPIPE_SZ
  int size = 4096;
  while (size * 2 <= bytes && size * 2 <= kMaxPipe) size *= 2;
  if (!at_most && size < bytes && size < kMaxPipe) size *= 2;
  for (; size >= 4096 && fcntl(fd, F_SETPIPE_SZ, size) < 0; size /= 2) {
  }
  return fcntl(fd, F_GETPIPE_SZ);
#else
  (void)fd, (void)bytes, (void)at_most;
  return -1;
#endif
}

// ---------------------------------------------------------------------------------------------
// The writers
// ---------------------------------------------------------------------------------------------

// The first failed write ends both streams: the main thread hears of it at its next frame or
// audio, and neither writer waits for the other any more.
// stall_seconds: how long the encoder took nothing, when that is the failure (ETIMEDOUT).
static void write_failed(const char* stream, int error, int stall_seconds) {
  Feed& f = *feed;
  std::lock_guard<std::mutex> lock(f.m);
  if (!f.error) {
    f.error = error, f.failed_stream = stream;
    f.stalled = error == ETIMEDOUT;
    f.stall_seconds = stall_seconds;
    char byte = 1;
    while (write(video.wake_signal_fd, &byte, 1) < 0 && errno == EINTR) {
    }
  }
  f.to_main.notify_all();
  f.to_video.notify_all();
  f.to_audio.notify_all();
}

static int64_t monotonic_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits until the pipe fd takes bytes again, or its reader has gone (the next write says so).
// false with errno set: ETIMEDOUT when the encoder took nothing for too long since since_ms
// (*seconds: how long), ECANCELED when the other writer failed. The pipe is looked at once
// more past the time, so that a run stopped meanwhile (Ctrl+Z) finds the room made since.
static bool wait_for_room(int fd, int64_t since_ms, int* seconds) {
  for (;;) {
    *seconds = ffmpeg_said_something() ? kStallAfterErrorSeconds : kStallSeconds;
    int64_t left = since_ms + *seconds * 1000 - monotonic_ms();
    int wait_ms = left <= 0 ? 0 : left < kStallCheckMs ? static_cast<int>(left) : kStallCheckMs;
    pollfd p[2] = {{fd, POLLOUT, 0}, {video.wake_fd, POLLIN, 0}};
    int r = poll(p, 2, wait_ms);
    if (r < 0 && errno != EINTR) return false;
    if (r > 0 && p[1].revents) {
      errno = ECANCELED;
      return false;
    }
    if (r > 0 && p[0].revents) return true;
    if (left <= 0) {
      errno = ETIMEDOUT;
      return false;
    }
  }
}

// Puts n bytes into the pipe fd, by reference when splice is set; false with errno set when
// the pipe would not take them (ECANCELED: the other writer failed).
static bool send_bytes(int fd, const uint8_t* p, size_t n, bool* splice, int* stall_seconds) {
  int64_t since = monotonic_ms();  // when the pipe last took bytes
  while (n > 0) {
    ssize_t w;
#ifdef __linux__
    if (*splice) {
      iovec io{const_cast<uint8_t*>(p), n};
      w = vmsplice(fd, &io, 1, SPLICE_F_NONBLOCK);
      if (w < 0 && errno != EINTR && errno != EPIPE && errno != EAGAIN) {
        *splice = false;  // refused here: the bytes are written from now on
        continue;
      }
    } else
#endif
      w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      if (!wait_for_room(fd, since, stall_seconds)) return false;
      continue;
    }
    if (w < 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
    since = monotonic_ms();
  }
  return true;
}

// The writer's failure, unless it only stopped for the other's.
static void writer_failed(const char* stream, int error, int stall_seconds) {
  if (error != ECANCELED) write_failed(stream, error, stall_seconds);
}

static void* run_video_writer(void*) {
  Video& v = video;
  Feed& f = *feed;
  int previous = -1;  // the buffer sent before, possibly still in the pipe
  for (;;) {
    int b;
    {
      std::unique_lock<std::mutex> lock(f.m);
      f.to_video.wait(lock, [&] { return f.queued > 0 || f.closing || f.error; });
      if (f.error || f.queued == 0) break;
      b = f.queue[f.queue_head];
    }
    int stall = 0;
    bool ok = send_bytes(v.video_fd, v.buffers + b * v.stride, v.frame_bytes, &v.splice, &stall);
    int error = errno;
    {
      std::lock_guard<std::mutex> lock(f.m);
      f.queue_head = (f.queue_head + 1) % kQueue;
      f.queued--;
      // This frame went in whole: the pipe holds no byte of the one before any more.
      if (previous >= 0) f.refs[previous]--;
      previous = b;
      f.to_main.notify_all();
    }
    if (!ok) {
      writer_failed("frames", error, stall);
      break;
    }
  }
  close(v.video_fd);
  return nullptr;
}

static void* run_audio_writer(void*) {
  Video& v = video;
  Feed& f = *feed;
  for (;;) {
    size_t head, n;
    {
      std::unique_lock<std::mutex> lock(f.m);
      f.to_audio.wait(lock, [&] { return f.audio_used > 0 || f.closing || f.error; });
      if (f.error || f.audio_used == 0) break;
      head = f.audio_head;
      n = f.audio_used < kAudioRing - head ? f.audio_used : kAudioRing - head;
    }
    bool copy = false;
    int stall = 0;
    if (!send_bytes(v.audio_fd, v.audio + head, n, &copy, &stall)) {
      writer_failed("audio", errno, stall);
      break;
    }
    std::lock_guard<std::mutex> lock(f.m);
    f.audio_head = (head + n) % kAudioRing;
    f.audio_used -= n;
    f.to_main.notify_all();
  }
  close(v.audio_fd);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The output
// ---------------------------------------------------------------------------------------------

// ffmpeg's container for the output's extension; nullptr for one this tool does not write.
static const char* video_format(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* dot = std::strrchr(slash ? slash : path, '.');
  if (!dot) return nullptr;
  static const char* const formats[][2] = {
      {".mp4", "mp4"}, {".m4v", "mp4"}, {".mov", "mov"}, {".mkv", "matroska"}};
  for (auto& f : formats)
    if (strcasecmp(dot, f[0]) == 0) return f[1];
  return nullptr;
}

// Before a frame is rendered: the output's temporary file is made beside it, which ffmpeg
// writes over and which becomes the output only when the encoding succeeded.
static void make_video_output(const char* path) {
  Video& v = video;
  if (!output::output_open(&v.out, path) || !output::output_close(&v.out))
    output_error("cannot write the video", path);
}

// On a way out before the encoder was waited for: it is stopped, then whatever it made of the
// output's temporary file meanwhile goes too.
static void stop_encoder() {
  Video& v = video;
  pid_t pid = v.pid;
  if (pid < 0) return;
  v.pid = -1;
  kill(-pid, SIGKILL);  // its process group: whatever it started goes too
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  output::output_remove_temporaries();
}

// The main thread hears of a failed write: the run stops sending, and its end says why (mostly
// by ffmpeg's exit status: it went, and the pipes broke).
static bool video_stopped() {
  Video& v = video;
  v.running = false;
  v.stopped = true;
  return false;
}

// Whether the file ffmpeg finished is whole; else why not. An output written in place (a
// device) cannot be read back: there ffmpeg's word is all there is.
static bool output_whole(std::string* why) {
  Video& v = video;
  if (v.out.slot < 0) return true;
  int fd = open(output::output_written_path(&v.out), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    *why = std::string("cannot be read back: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  Container c = std::strcmp(v.format, "matroska") == 0 ? Container::matroska : Container::mp4;
  bool whole = container_whole(fd, st.st_size, c, why);
  close(fd);
  return whole;
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

void video_start(const Options& o) {
  Video& v = video;
  v.output = o.video;
  v.fps = o.fps;
  v.format = video_format(o.video);
  if (!v.format)
    usage_error(
        (std::string("--video writes .mp4, .m4v, .mov or .mkv files, not \"") + o.video + "\"")
            .c_str());
  if (o.width % 2 || o.height % 2)
    usage_error("--video needs an even width and height (--size), as H.264 in yuv420p does");
  if (o.width > kMaxVideoSide || o.height > kMaxVideoSide ||
      static_cast<int64_t>(o.width) * o.height > kMaxVideoPixels)
    usage_error((std::string("--video takes frames up to 4096x2304 pixels (H.264 level 5.2, at "
                             "most 4096 a side), not ") +
                 std::to_string(o.width) + "x" + std::to_string(o.height) +
                 "; --png frames may be larger")
                    .c_str());
  make_video_output(o.video);
  ignore_broken_pipes();
  // The frames come as limited-range BT.709 YUV 4:2:0 (converted here, a third of the bytes of
  // RGB and nothing for ffmpeg to convert) and are tagged so, as players and video sites
  // expect of HD H.264.
  v.width = o.width, v.height = o.height;
  v.frame_bytes = static_cast<size_t>(o.width) * o.height * 3 / 2;
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t stride = (v.frame_bytes + page - 1) / page * page;
  void* buffers = nullptr;
  if (posix_memalign(&buffers, page, stride * kBuffers) != 0)
    output_error("cannot make the frame buffers for", o.video);
  v.buffers = static_cast<uint8_t*>(buffers);
  v.stride = stride;
  v.audio = static_cast<uint8_t*>(std::malloc(kAudioRing));
  if (!v.audio) output_error("cannot make the audio buffer for", o.video);
  v.band.assign(static_cast<size_t>(kBandRows) * o.width, 0);
  int frames[2], audio[2], wake[2];
  if (!make_pipe(frames) || !make_pipe(audio) || pipe2(wake, O_CLOEXEC) != 0)
    output_error("cannot open a pipe to", "ffmpeg");
  v.wake_fd = wake[0], v.wake_signal_fd = wake[1];
  // By reference only where the pipe holds no more than a frame; the audio's as large as the
  // system lets, as room for what the encoder has not asked for yet.
  int pipe_bytes = size_pipe(frames[1], static_cast<int>(v.frame_bytes), true);
  v.splice = pipe_bytes > 0 && static_cast<size_t>(pipe_bytes) <= v.frame_bytes;
  size_pipe(audio[1], kMaxPipe, false);
#ifdef __linux__
  v.log_fd = memfd_create("ffmpeg-log", MFD_CLOEXEC);
#endif
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", o.width, o.height);
  // The audio input is taken as it is said to be, at once: probing it would wait for more
  // audio than there is while the frames' pipe is full.
  // clang-format off
  std::vector<std::string> args = {
      "ffmpeg", "-loglevel", "error", "-y",
      "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", size, "-r", std::to_string(o.fps),
      "-i", "pipe:0",
      "-probesize", "32", "-analyzeduration", "0",
      "-thread_queue_size", std::to_string(kAudioPackets),
      "-f", "s16le", "-ar", std::to_string(kAudioRate), "-ac", "2",
      "-i", "pipe:3",
      "-map", "0:v", "-map", "1:a",
      "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
      "-color_range", "tv",
      "-c:a", "aac", "-b:a", "192k",
      "-shortest"};
  // clang-format on
  if (std::strcmp(v.format, "matroska") != 0)
    args.insert(args.end(), {"-movflags", "+faststart"});  // the index before the data
  args.insert(args.end(),
              {"-f", v.format, std::string("file:") + output::output_written_path(&v.out)});
  ChildFiles files;
  files.in_fd = frames[0], files.fd3 = audio[0], files.log_fd = v.log_fd;
  // The encoder's own start is the test that ffmpeg is there (posix_spawnp tells when it is not
  // on PATH): a run of its own to ask would cost the capture's start as much again.
  if (!spawn(args, files, &v.pid)) {
    int error = errno;
    output::output_discard(&v.out);
    if (error == ENOENT)
      usage_error("--video needs ffmpeg, which is not installed (apt-get install ffmpeg)");
    errno = error;
    output_error("cannot start ffmpeg for", o.video);
  }
  close(frames[0]);
  close(audio[0]);
  v.video_fd = frames[1], v.audio_fd = audio[1];
  clean_up_on_exit(stop_encoder);
  feed = new Feed;
  if (pthread_create(&v.video_writer, nullptr, run_video_writer, nullptr) != 0 ||
      pthread_create(&v.audio_writer, nullptr, run_audio_writer, nullptr) != 0)
    output_error("cannot start the writers to", "ffmpeg");
  v.running = true;
}

bool video_running() { return video.running; }

bool video_frame(const uint32_t* image, int mode_width, int mode_height, float blend,
                 uint64_t presents) {
  Video& v = video;
  if (!v.running) return true;
  Feed& f = *feed;
  bool same = v.last >= 0 && presents == v.last_presents;
  int b = v.last;
  {
    std::unique_lock<std::mutex> lock(f.m);
    // A buffer no reference holds (for a new picture), and room in the queue.
    auto free_buffer = [&] {
      for (int i = 0; i < kBuffers; i++)
        if (i != v.last && f.refs[i] == 0) return i;
      return -1;
    };
    f.to_main.wait(lock,
                   [&] { return f.error || (f.queued < kQueue && (same || free_buffer() >= 0)); });
    if (f.error) return video_stopped();
    if (!same) b = free_buffer();
    f.refs[b]++;  // taken before it is filled: the writer never sees it until queued
  }
  if (!same) {
    uint8_t* y_plane = v.buffers + b * v.stride;
    uint8_t* u_plane = y_plane + static_cast<size_t>(v.width) * v.height;
    uint8_t* v_plane = u_plane + static_cast<size_t>(v.width / 2) * (v.height / 2);
    for (int y = 0; y < v.height; y += kBandRows) {
      int rows = v.height - y < kBandRows ? v.height - y : kBandRows;
      present::software_present_band(image, mode_width, mode_height, blend, v.band.data(), v.width,
                                     v.height, y, rows);
      size_t chroma = static_cast<size_t>(v.width / 2) * (y / 2);
      to_yuv420(v.band.data(), v.width, rows, y_plane + static_cast<size_t>(v.width) * y,
                u_plane + chroma, v_plane + chroma);
    }
    v.last = b;
    v.last_presents = presents;
  }
  std::lock_guard<std::mutex> lock(f.m);
  f.queue[(f.queue_head + f.queued) % kQueue] = b;
  f.queued++;
  v.frames++;
  f.to_video.notify_one();
  return true;
}

bool video_audio(const int16_t* frames, uint32_t count) {
  Video& v = video;
  if (!v.running) return true;
  Feed& f = *feed;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(frames);  // little-endian host
  size_t n = count * kAudioFrameBytes;
  while (n > 0) {
    std::unique_lock<std::mutex> lock(f.m);
    f.to_main.wait(lock, [&] { return f.error || f.audio_used < kAudioRing; });
    if (f.error) return video_stopped();
    size_t tail = (f.audio_head + f.audio_used) % kAudioRing;
    size_t room = kAudioRing - f.audio_used;
    size_t k = n < room ? n : room;
    if (k > kAudioRing - tail) k = kAudioRing - tail;
    std::memcpy(v.audio + tail, p, k);
    f.audio_used += k;
    p += k;
    n -= k;
    f.to_audio.notify_one();
  }
  return true;
}

bool video_finish(bool failed) {
  Video& v = video;
  if (v.pid < 0) return true;
  Feed& f = *feed;
  {
    std::lock_guard<std::mutex> lock(f.m);
    f.closing = true;
    f.to_video.notify_all();
    f.to_audio.notify_all();
  }
  pthread_join(v.video_writer, nullptr);
  pthread_join(v.audio_writer, nullptr);
  if (f.error && !failed) v.stopped = true;  // else the run had ended already
  v.running = false;
  // An encoder that took nothing for so long would not end of itself.
  if (f.stalled) kill(-v.pid, SIGKILL);
  std::string how;
  int code = wait_for(v.pid, &how);
  v.pid = -1;
  // Exit status 0 is not enough: a full disk at the trailer leaves a file cut short, and
  // ffmpeg says so but exits with 0.
  std::string why;
  bool judged_bad = false;
  if (code == 0 && !failed && !v.stopped) {
    if (ffmpeg_said_something())
      why = "reported errors while encoding " + std::string(v.output);
    else if (!output_whole(&why))
      why = "left " + std::string(v.output) + " unfinished (" + why + ")";
    judged_bad = !why.empty();
  }
  if (f.stalled && v.stopped) {
    std::fprintf(stderr,
                 "zentrovia-capture: ffmpeg took none of the %s for %d s while encoding %s, and "
                 "was stopped\n",
                 f.failed_stream, f.stall_seconds, v.output);
    show_ffmpeg_log();
  } else if (code != 0 && (v.stopped || !failed)) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg %s while encoding %s\n", how.c_str(), v.output);
    show_ffmpeg_log();
  } else if (code == 0 && v.stopped) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg stopped taking the %s of %s: %s\n",
                 f.failed_stream, v.output, std::strerror(f.error));
    show_ffmpeg_log();
  } else if (judged_bad) {
    std::fprintf(stderr,
                 "zentrovia-capture: ffmpeg exited with status 0 but %s: the video is not kept\n",
                 why.c_str());
    show_ffmpeg_log();
  }
  std::free(v.buffers);
  std::free(v.audio);
  v.buffers = v.audio = nullptr;
  // A run that failed elsewhere cut the frames off: what ffmpeg says of that is no news.
  if (code != 0 || failed || v.stopped || judged_bad) {
    output::output_discard(&v.out);
    return false;
  }
  return true;
}

int64_t video_frames() { return video.frames; }

bool video_commit() {
  if (!video.out.path) return true;
  if (output::output_commit(&video.out)) return true;
  return false;
}

void video_discard() { output::output_discard(&video.out); }

}  // namespace capture
