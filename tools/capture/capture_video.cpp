// capture_video.cpp -- video through ffmpeg: raw frames into a pipe, then a second run muxes
// the audio in. Arguments go to ffmpeg as a vector (no shell); file names get the "file:"
// prefix so that a name that starts with '-' or names a protocol is still only a file.
#include "tools/capture/capture_video.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/capture/capture_errors.h"
#include "tools/capture/capture_signals.h"
#include "tools/common/output_file.h"

extern char** environ;

namespace capture {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

// The temporary folder and what goes into it, removed on every way out: return, exit and the
// usual signals. Fixed buffers, so that the signal handler needs nothing but unlink and rmdir.
// (The output itself is written under a temporary name beside its own: tools/common.)
struct VideoTemp {
  char dir[64];
  char video[96];
  char audio[96];
  char log[96];  // ffmpeg's messages, shown when it fails of itself
};
static VideoTemp video_temp;

// The largest frame encoded: H.264 level 5.2's 36,864 macroblocks (4096x2304), at most 4096
// pixels a side. Beyond it encoders want memory without bound (8192x8192 took 23.7 GB).
constexpr int kMaxVideoSide = 4096;
constexpr int64_t kMaxVideoPixels = 4096 * 2304;
// ffmpeg's last lines of messages shown when it fails.
constexpr int kLogLines = 8;

struct Video {
  FILE* pipe = nullptr;
  pid_t pid = -1;
  output::OutputFile out;  // the output under its temporary name, which the muxing writes
  const char* output = nullptr;
  const char* format = nullptr;  // ffmpeg's name of the output container
  int fps = 70;
  int64_t frames = 0;    // frames sent to ffmpeg
  bool stopped = false;  // ffmpeg stopped taking frames: it failed of itself
  std::string tmp, wav;
  int width = 0, height = 0;
  std::vector<uint8_t> yuv;  // one frame in the encoder's own layout: Y, then Cb, then Cr
};
static Video video;

// ---------------------------------------------------------------------------------------------
// The temporary folder
// ---------------------------------------------------------------------------------------------

static void remove_video_temp() {
  VideoTemp& t = video_temp;
  if (!t.dir[0]) return;
  unlink(t.video);
  unlink(t.audio);
  unlink(t.log);
  rmdir(t.dir);
  t.dir[0] = 0;
}

// ---------------------------------------------------------------------------------------------
// The frames in the encoder's own format
// ---------------------------------------------------------------------------------------------

// Full-range RGB to limited-range ("tv") BT.709 YUV, 16.16: Y from 16 to 235, Cb and Cr around
// 128 from 16 to 240. Each row's coefficients sum to the full scale (Y) or to 0 (Cb, Cr).
constexpr int32_t kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int32_t kUr = -6596, kUg = -22188, kUb = 28784;
constexpr int32_t kVr = 28784, kVg = -26145, kVb = -2639;

// width x height pixels 0x00RRGGBB (both even) into 4:2:0 planes: a luma sample per pixel, a
// chroma pair per 2 x 2 block from the block's mean colour. Plain loops over whole rows, which
// the compiler turns into vector code (eight pixels a step where the processor has AVX2).
#if defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
static void
to_yuv420(const uint32_t* rgb, int width, int height, uint8_t* out) {
  uint8_t* y_plane = out;
  uint8_t* u_plane = out + static_cast<size_t>(width) * height;
  uint8_t* v_plane = u_plane + static_cast<size_t>(width / 2) * (height / 2);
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

// Starts args[0] from PATH with stdin from stdin_fd (or inherited when -1), stdout on
// /dev/null and stderr appended to ffmpeg's log (on /dev/null too when quiet).
static bool spawn(std::vector<std::string>& args, int stdin_fd, pid_t* pid, bool quiet = false) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdin_fd, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, quiet ? "/dev/null" : video_temp.log,
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  // ffmpeg gets the default SIGPIPE back (this process ignores it).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  int rc = posix_spawnp(pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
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

static bool ffmpeg_available() {
  std::vector<std::string> args = {"ffmpeg", "-loglevel", "quiet", "-version"};
  pid_t pid;
  return spawn(args, -1, &pid, true) && wait_for(pid) == 0;
}

// ffmpeg's last lines, indented, on stderr: why it failed, in its own words.
static void show_ffmpeg_log() {
  FILE* f = std::fopen(video_temp.log, "r");
  if (!f) return;
  std::vector<std::string> lines;
  char line[1024];
  while (std::fgets(line, sizeof line, f)) {
    lines.emplace_back(line);
    if (lines.size() > kLogLines) lines.erase(lines.begin());
  }
  std::fclose(f);
  for (const std::string& l : lines)
    std::fprintf(stderr, "  ffmpeg: %s%s", l.c_str(), l.empty() || l.back() != '\n' ? "\n" : "");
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

// Before a frame is rendered: the output's temporary file is made beside it, which the muxing
// writes over and which becomes the output only when the muxing succeeded.
static void make_video_output(const char* path) {
  Video& v = video;
  if (!output::output_open(&v.out, path) || !output::output_close(&v.out))
    output_error("cannot write the video", path);
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------

void video_start(const Options& o, const char** wav) {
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
  if (!ffmpeg_available())
    usage_error("--video needs ffmpeg, which is not installed (apt-get install ffmpeg)");
  clean_up_on_exit(remove_video_temp);
  make_video_output(o.video);
  VideoTemp& t = video_temp;
  const char* tmpdir = std::getenv("TMPDIR");
  if (!tmpdir || !*tmpdir || std::strlen(tmpdir) > 30) tmpdir = "/tmp";
  std::snprintf(t.dir, sizeof t.dir, "%s/zentrovia-capture-XXXXXX", tmpdir);
  if (!mkdtemp(t.dir)) {
    t.dir[0] = 0;
    output_error("cannot make a temporary folder in", tmpdir);
  }
  std::snprintf(t.video, sizeof t.video, "%.63s/video.mp4", t.dir);
  std::snprintf(t.audio, sizeof t.audio, "%.63s/audio.wav", t.dir);
  std::snprintf(t.log, sizeof t.log, "%.63s/ffmpeg.log", t.dir);
  ignore_broken_pipes();
  v.tmp = t.video;
  if (!*wav) {
    v.wav = t.audio;
    *wav = v.wav.c_str();
  }
  int fds[2];
  // Close-on-exec, so that ffmpeg holds only its own end and sees the end of the frames.
  if (pipe2(fds, O_CLOEXEC) != 0) output_error("cannot open a pipe to", "ffmpeg");
#ifdef F_SETPIPE_SZ
  // As large a pipe as the system lets a process have (up to 8 MiB, a 1080p frame), so that
  // frames go over in a few large writes and reads rather than 64 KiB at a time.
  for (int bytes = 8 << 20; bytes >= 1 << 20 && fcntl(fds[1], F_SETPIPE_SZ, bytes) < 0;
       bytes /= 2) {
  }
#endif
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", o.width, o.height);
  // The frames come as limited-range BT.709 YUV 4:2:0 (converted here, a third of the bytes of
  // RGB and nothing for ffmpeg to convert) and are tagged so, as players and video sites
  // expect of HD H.264.
  v.width = o.width, v.height = o.height;
  v.yuv.assign(static_cast<size_t>(o.width) * o.height * 3 / 2, 0);
  std::vector<std::string> args = {"ffmpeg",
                                   "-loglevel",
                                   "error",
                                   "-y",
                                   "-f",
                                   "rawvideo",
                                   "-pix_fmt",
                                   "yuv420p",
                                   "-s",
                                   size,
                                   "-r",
                                   std::to_string(o.fps),
                                   "-i",
                                   "pipe:0",
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   "medium",
                                   "-crf",
                                   "18",
                                   "-pix_fmt",
                                   "yuv420p",
                                   "-colorspace",
                                   "bt709",
                                   "-color_primaries",
                                   "bt709",
                                   "-color_trc",
                                   "bt709",
                                   "-color_range",
                                   "tv",
                                   "file:" + v.tmp};
  if (!spawn(args, fds[0], &v.pid)) output_error("cannot start", "ffmpeg");
  close(fds[0]);
  v.pipe = fdopen(fds[1], "wb");
}

bool video_running() { return video.pipe != nullptr; }

bool video_frame(const uint32_t* pixels, size_t count) {
  Video& v = video;
  if (!v.pipe) return true;
  v.frames++;
  (void)count;  // width x height, as given at the start
  to_yuv420(pixels, v.width, v.height, v.yuv.data());
  if (std::fwrite(v.yuv.data(), 1, v.yuv.size(), v.pipe) == v.yuv.size()) return true;
  std::fprintf(stderr, "zentrovia-capture: ffmpeg stopped taking frames: %s\n",
               std::strerror(errno));
  std::fclose(v.pipe);
  v.pipe = nullptr;
  v.stopped = true;
  return false;
}

bool video_finish(const char* wav, bool failed) {
  Video& v = video;
  if (v.pipe && std::fclose(v.pipe) != 0 && !failed) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg stopped taking frames: %s\n",
                 std::strerror(errno));
    v.stopped = true;
  }
  v.pipe = nullptr;
  if (v.pid < 0) return true;
  std::string how;
  int code = wait_for(v.pid, &how);
  v.pid = -1;
  if (code != 0 && (v.stopped || !failed)) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg %s while encoding the frames\n", how.c_str());
    show_ffmpeg_log();
  }
  // A run that failed elsewhere cut the frames off: what ffmpeg says of that is no news.
  if (code != 0 || failed || v.stopped) {
    output::output_discard(&v.out);
    return false;
  }
  std::vector<std::string> args = {
      "ffmpeg", "-loglevel",     "error",    "-y",
      "-i",     "file:" + v.tmp, "-i",       std::string("file:") + wav,
      "-c:v",   "copy",          "-c:a",     "aac",
      "-b:a",   "192k",          "-shortest"};
  if (std::strcmp(v.format, "matroska") != 0)
    args.insert(args.end(), {"-movflags", "+faststart"});  // the index before the data
  args.insert(args.end(),
              {"-f", v.format, std::string("file:") + output::output_written_path(&v.out)});
  pid_t pid;
  if (!spawn(args, -1, &pid)) {
    std::fprintf(stderr, "zentrovia-capture: cannot start ffmpeg to mux the audio\n");
    output::output_discard(&v.out);
    return false;
  }
  if (wait_for(pid, &how) != 0) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg %s while muxing the audio into %s\n",
                 how.c_str(), v.output);
    show_ffmpeg_log();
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
