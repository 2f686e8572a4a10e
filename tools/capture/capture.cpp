// capture.cpp -- zentrovia-capture: runs the demo on the headless backend and records what a
// window would have shown at every 1/70 s of virtual time, and what the device played.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "host/host.h"
#include "host/presenter.h"
#include "host/sequencer.h"
#include "music/music.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tools/capture/capture_cmdline.h"
#include "tools/capture/capture_io.h"
#include "tools/capture/capture_song.h"
#include "tools/capture/capture_timeline.h"

extern char** environ;

namespace capture {

// ---------------------------------------------------------------------------------------------
// Options and state
// ---------------------------------------------------------------------------------------------

// What present_frame showed last, taken when it presented.
struct Shown {
  int part_row = 0;
  int mode_w = 320, mode_h = 200;
  uint32_t display_start = 0;
  uint64_t pixels_hash = kFnvBasis;
};

struct Capture {
  Options opt;
  Shown shown;
  WavWriter wav{};
  FILE* video_pipe = nullptr;
  pid_t video_pid = -1;
  std::string video_tmp, video_wav;
  std::vector<uint32_t> scaled;
  int64_t frames_seen = 0;  // video frames reported so far
  int64_t video_frames = 0;  // frames sent to ffmpeg
  int64_t stop_frame = -1;   // --stop-after-row: the first frame not captured, once known
  const char* video_format = nullptr;  // ffmpeg's name of the output container
  bool failed = false;
};
static Capture cap;

// The progress line on a terminal: frames done (of how many), virtual time, speed against
// real time, time left; rewritten a few times a second on stderr, only when it is a terminal.
struct Progress {
  bool on = false;
  int64_t total = -1;  // frames the run will take; -1: not known
  uint64_t start_ns = 0, next_ns = 0;
};
static Progress progress;

static const char kUsage[] =
    "usage: zentrovia-capture [options]\n"
    "  --start-row N      parts-table row to start at, 0-20 or its name (intro, logo, ...;\n"
    "                     default 0; 19 ends at once)\n"
    "  --loop             loop the sequence\n"
    "  --frames N         70 Hz frames to capture (default: until the sequence ends; the end\n"
    "                     scroller runs until Escape: see --stop-after-row)\n"
    "  --quit-at N        press Escape at frame N, report how many frames the exit took\n"
    "  --stop-after-row R:S  end the run S seconds after parts-table row R starts (18:60: the\n"
    "                     whole sequence and a minute of the end scroller)\n"
    "  --timeline FILE    per-frame TSV: frame ms part_row mode_w mode_h display_start order\n"
    "                     row ticks sync mark pixels_hash image_hash seq_row\n"
    "  --png DIR          PNGs of the presented picture (frame_NNNNNN.png)\n"
    "  --png-frames LIST  only these frames, like 0,100,200-210\n"
    "  --size WxH         output size of PNG and video frames (default 640x400)\n"
    "  --wav FILE         the audio as the device played it (frame f at sample 630 f)\n"
    "  --video FILE       frames and audio through ffmpeg: H.264 (yuv420p, BT.709, limited\n"
    "                     range, CRF 18) and AAC 192 kb/s in .mp4, .m4v, .mov (index at the\n"
    "                     front) or .mkv; width and height must be even\n"
    "  --fps N            video frames per second, 1-70 (default 70): each video frame shows\n"
    "                     the 70 Hz frame of its time, the audio is untouched (60 for sites\n"
    "                     that play at most 60)\n"
    "  --song N --seconds S --wav FILE [--start-order K]   render a built-in song\n"
    "  --module FILE --seconds S --wav FILE [--start-order K] render a module file\n";

[[noreturn]] static void usage_error(const char* what) {
  std::fprintf(stderr, "zentrovia-capture: %s\n%s", what, kUsage);
  std::exit(2);
}

// ---------------------------------------------------------------------------------------------
// Output failures: a failed output ends the run, names the file, and the exit code is 1.
// ---------------------------------------------------------------------------------------------

[[noreturn]] static void output_error(const char* what, const char* path) {
  std::fprintf(stderr, "zentrovia-capture: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

static void output_failed(const char* what, const char* path) {
  std::fprintf(stderr, "zentrovia-capture: %s %s: %s\n", what, path, std::strerror(errno));
  cap.failed = true;
  host::quit_flag = true;
}

static bool png_wanted(int64_t k) {
  if (cap.opt.png_frames.empty()) return true;
  for (auto& r : cap.opt.png_frames)
    if (k >= r.first && k <= r.second) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Progress
// ---------------------------------------------------------------------------------------------

static uint64_t wall_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// m:ss.s of a number of seconds.
static void clock_text(char* out, size_t size, double seconds) {
  if (seconds < 0) seconds = 0;
  int64_t tenths = static_cast<int64_t>(seconds * 10 + 0.5);
  std::snprintf(out, size, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
}

static void show_progress(int64_t done, uint64_t now) {
  Progress& p = progress;
  double wall = static_cast<double>(now - p.start_ns) / 1e9;
  double virtual_s = static_cast<double>(done) / 70.0;
  double speed = wall > 0 ? virtual_s / wall : 0;
  char at[32], line[192];
  clock_text(at, sizeof at, virtual_s);
  if (p.total > 0) {
    char of[32], left[32];
    clock_text(of, sizeof of, static_cast<double>(p.total) / 70.0);
    clock_text(left, sizeof left, speed > 0 ? static_cast<double>(p.total - done) / 70.0 / speed : 0);
    std::snprintf(line, sizeof line, "frame %lld of %lld (%lld%%), %s of %s, %.1fx real time, %s left",
                  static_cast<long long>(done), static_cast<long long>(p.total),
                  static_cast<long long>(done * 100 / p.total), at, of, speed, left);
  } else {
    std::snprintf(line, sizeof line, "frame %lld, %s, %.1fx real time", static_cast<long long>(done),
                  at, speed);
  }
  std::fprintf(stderr, "\r%s\033[K", line);
}

static void progress_frame(uint64_t k) {
  Progress& p = progress;
  if (!p.on || (k & 3) != 0) return;
  uint64_t now = wall_ns();
  if (now < p.next_ns) return;
  p.next_ns = now + 250000000ull;
  show_progress(static_cast<int64_t>(k), now);
}

// The last state, and the line ended, so that what follows starts on a line of its own.
static void progress_end(int64_t done) {
  if (!progress.on) return;
  show_progress(done, wall_ns());
  std::fputc('\n', stderr);
}

// Whether 70 Hz frame k is the one a video of fps frames a second shows at one of its frames:
// video frame j (at j / fps s) shows frame floor(70 j / fps), so k is due when the first j at
// or after k's start, ceil(k fps / 70), still falls before frame k + 1 starts.
static bool video_frame_due(int64_t k, int fps) {
  int64_t j = (k * fps + 69) / 70;
  return j * 70 < (k + 1) * fps;
}

// ---------------------------------------------------------------------------------------------
// Hooks: present (what is shown) and frame (what is recorded)
// ---------------------------------------------------------------------------------------------

static void on_present() {
  const host::DisplayState& d = host::display;
  Shown& s = cap.shown;
  s.part_row = host::current_row;
  s.mode_w = d.mode_width;
  s.mode_h = d.mode_height;
  s.display_start = d.display_start;
  if (!cap.opt.timeline) return;
  uint64_t h = kFnvBasis;
  if (static_cast<int64_t>(d.display_start) + static_cast<int64_t>(d.mode_width) * d.mode_height <=
      host::kDisplayBytes)
    h = pixels_hash(d.display_memory + d.display_start,
                    static_cast<size_t>(d.mode_width) * d.mode_height);
  s.pixels_hash = h;
}

static void write_video_frame(const uint32_t* pixels) {
  if (!cap.video_pipe) return;
  cap.video_frames++;
  if (std::fwrite(pixels, 4, cap.scaled.size(), cap.video_pipe) != cap.scaled.size()) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg stopped taking frames: %s\n",
                 std::strerror(errno));
    std::fclose(cap.video_pipe);
    cap.video_pipe = nullptr;
    cap.failed = true;
    host::quit_flag = true;
  }
}

static void on_frame(uint64_t k) {
  Capture& c = cap;
  const Options& o = c.opt;
  c.frames_seen = static_cast<int64_t>(k) + 1;
  if (o.stop_row >= 0 && c.stop_frame < 0 && c.shown.part_row == o.stop_row) {
    c.stop_frame = static_cast<int64_t>(k) + 70ll * o.stop_seconds;
    if (o.frames < 0 || c.stop_frame < o.frames) progress.total = c.stop_frame;
  }
  if ((o.frames >= 0 && static_cast<int64_t>(k) >= o.frames) ||
      (c.stop_frame >= 0 && static_cast<int64_t>(k) >= c.stop_frame)) {
    host::quit_flag = true;  // enough frames: end the run as Escape would
    return;
  }
  if (o.quit_at >= 0 && static_cast<int64_t>(k) == o.quit_at) host::quit_flag = true;
  progress_frame(k);
  platform::headless::Picture pic = platform::headless::last_picture();
  if (o.timeline) {
    TimelineFrame f{k,
                    c.shown.part_row,
                    host::current_row,
                    c.shown.mode_w,
                    c.shown.mode_h,
                    c.shown.display_start,
                    music::audible_order(),
                    music::audible_row(),
                    music::audible_tick_count(),
                    music::music_sync_value(),
                    music::position_mark(),
                    c.shown.pixels_hash};
    timeline_frame(f, pic.image, pic.presents);
    if (timeline_failed() && !c.failed)
      output_failed("cannot write the timeline file", o.timeline);
  }
  bool want_png = o.png_dir && png_wanted(static_cast<int64_t>(k));
  bool want_video = c.video_pipe && video_frame_due(static_cast<int64_t>(k), o.fps);
  if (want_png || want_video) {
    host::software_present(pic.image, pic.mode_width, pic.mode_height, pic.blend, c.scaled.data(),
                           o.width, o.height);
    if (want_png) {
      char path[4096];
      std::snprintf(path, sizeof path, "%s/frame_%06llu.png", o.png_dir,
                    static_cast<unsigned long long>(k));
      if (!write_png(path, c.scaled.data(), o.width, o.height)) output_failed("cannot write", path);
    }
    if (want_video) write_video_frame(c.scaled.data());
  }
}

static void on_audio(const int16_t* frames, uint32_t count) {
  if (!wav_write(&cap.wav, frames, count) && !cap.failed)
    output_failed("cannot write the WAV file", cap.opt.wav);
}

// ---------------------------------------------------------------------------------------------
// Video through ffmpeg: raw frames into a pipe, then a second run muxes the audio in.
// Arguments go to ffmpeg as a vector (no shell); file names get the "file:" prefix so that a
// name that starts with '-' or names a protocol is still only a file.
// ---------------------------------------------------------------------------------------------

// The temporary folder and what goes into it, removed on every way out: return, exit and the
// usual signals. Fixed buffers, so that the signal handler needs nothing but unlink and rmdir.
struct VideoTemp {
  char dir[64];
  char video[96];
  char audio[96];
  const char* output;  // the output file when this run made it, until the run succeeds
};
static VideoTemp video_temp;

static void remove_video_temp() {
  VideoTemp& t = video_temp;
  if (t.output) unlink(t.output);
  t.output = nullptr;
  if (!t.dir[0]) return;
  unlink(t.video);
  unlink(t.audio);
  rmdir(t.dir);
  t.dir[0] = 0;
}

static void remove_video_temp_and_die(int sig) {
  remove_video_temp();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Starts args[0] from PATH with stdin from stdin_fd (or inherited when -1) and, when quiet,
// stdout on /dev/null.
static bool spawn(std::vector<std::string>& args, int stdin_fd, pid_t* pid, bool quiet = false) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdin_fd, 0);
  if (quiet) posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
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

// ffmpeg's container for the output's extension; nullptr for one this tool does not write.
static const char* video_format(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* dot = std::strrchr(slash ? slash : path, '.');
  if (!dot) return nullptr;
  static const char* const formats[][2] = {{".mp4", "mp4"}, {".m4v", "mp4"}, {".mov", "mov"},
                                           {".mkv", "matroska"}};
  for (auto& f : formats)
    if (strcasecmp(dot, f[0]) == 0) return f[1];
  return nullptr;
}

// Before a frame is rendered: the output can be made (or an existing file written over). A
// file made here is removed again if the run does not end with the video in it.
static void check_video_output(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool made = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) output_error("cannot write the video", path);
  close(fd);
  if (made) video_temp.output = path;
}

static void start_video() {
  Capture& c = cap;
  c.video_format = video_format(c.opt.video);
  if (!c.video_format)
    usage_error((std::string("--video writes .mp4, .m4v, .mov or .mkv files, not \"") +
                 c.opt.video + "\"").c_str());
  if (c.opt.width % 2 || c.opt.height % 2)
    usage_error("--video needs an even width and height (--size), as H.264 in yuv420p does");
  if (!ffmpeg_available())
    usage_error("--video needs ffmpeg, which is not installed (apt-get install ffmpeg)");
  std::atexit(remove_video_temp);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, remove_video_temp_and_die);
  check_video_output(c.opt.video);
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
  // A pipe that ffmpeg has closed is an error of the writes, told and handled, not a signal.
  signal(SIGPIPE, SIG_IGN);
  c.video_tmp = t.video;
  if (!c.opt.wav) {
    c.video_wav = t.audio;
    c.opt.wav = c.video_wav.c_str();
  }
  int fds[2];
  // Close-on-exec, so that ffmpeg holds only its own end and sees the end of the frames.
  if (pipe2(fds, O_CLOEXEC) != 0) output_error("cannot open a pipe to", "ffmpeg");
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", c.opt.width, c.opt.height);
  // The RGB picture goes to limited-range BT.709 YUV 4:2:0 and is tagged so, as players and
  // video sites expect of HD H.264.
  std::vector<std::string> args = {
      "ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", size,
      "-r", std::to_string(c.opt.fps), "-i", "pipe:0",
      "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
      "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
      "-color_range", "tv", "file:" + c.video_tmp};
  if (!spawn(args, fds[0], &c.video_pid)) output_error("cannot start", "ffmpeg");
  close(fds[0]);
  c.video_pipe = fdopen(fds[1], "wb");
}

static bool finish_video() {
  Capture& c = cap;
  if (c.video_pipe && std::fclose(c.video_pipe) != 0 && !c.failed) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg stopped taking frames: %s\n",
                 std::strerror(errno));
    c.failed = true;
  }
  c.video_pipe = nullptr;
  if (c.video_pid < 0) return true;
  std::string how;
  int code = wait_for(c.video_pid, &how);
  c.video_pid = -1;
  if (code != 0 || c.failed) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg %s while encoding the frames\n", how.c_str());
    return false;
  }
  std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-i",
                                   "file:" + c.video_tmp, "-i", std::string("file:") + c.opt.wav,
                                   "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-shortest"};
  if (std::strcmp(c.video_format, "matroska") != 0)
    args.insert(args.end(), {"-movflags", "+faststart"});  // the index before the data
  args.insert(args.end(), {"-f", c.video_format, std::string("file:") + c.opt.video});
  pid_t pid;
  if (!spawn(args, -1, &pid)) {
    std::fprintf(stderr, "zentrovia-capture: cannot start ffmpeg to mux the audio\n");
    return false;
  }
  if (wait_for(pid, &how) != 0) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg %s while muxing the audio into %s\n",
                 how.c_str(), c.opt.video);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------------------------

static int run(int argc, char** argv) {
  SongRender song;
  Options& o = cap.opt;
  std::string error;
  if (argc < 2) usage_error("say what to capture");
  switch (parse_command_line(argc, argv, &o, &song, &error)) {
    case ParseResult::ok: break;
    case ParseResult::help: std::fputs(kUsage, stdout); return 0;
    case ParseResult::error: usage_error(error.c_str());
  }
  if (song.song >= 0 || song.module_path) {
    song.wav = o.wav;
    return render_song(song);
  }
  if (o.png_dir && mkdir(o.png_dir, 0755) != 0 && errno != EEXIST)
    output_error("cannot make the PNG folder", o.png_dir);
  if (o.video) start_video();
  cap.scaled.assign(static_cast<size_t>(o.width) * o.height, 0);
  if (o.wav && !wav_open(&cap.wav, o.wav)) output_error("cannot write the WAV file", o.wav);
  if (o.timeline && !timeline_open(o.timeline))
    output_error("cannot write the timeline file", o.timeline);

  assets::register_builtin_files();
  host::start_index = o.start_row;
  host::loop_flag = o.loop;
  host::window_mode = true;
  host::set_present_hook(on_present);
  platform::headless::set_frame_hook(on_frame);
  platform::headless::set_audio_sink(on_audio);
  progress.on = isatty(2) == 1;
  progress.total = o.frames;
  progress.start_ns = wall_ns();
  progress.next_ns = progress.start_ns + 250000000ull;
  int code = host::run_demo(parts::parts_table);
  int64_t end_frame = static_cast<int64_t>(platform::headless::now_ns() * 70 / 1000000000ull);
  progress_end(progress.total >= 0 && end_frame > progress.total ? progress.total : end_frame);

  if (!timeline_close() && !cap.failed) output_failed("cannot write the timeline file", o.timeline);
  if (!wav_close(&cap.wav) && !cap.failed) output_failed("cannot write the WAV file", o.wav);
  bool ok = finish_video() && !cap.failed;
  if (o.quit_at >= 0 && end_frame >= o.quit_at)
    std::printf("quit at frame %lld, exit after %lld frames\n", static_cast<long long>(o.quit_at),
                static_cast<long long>(end_frame - o.quit_at));
  else if (o.quit_at >= 0)
    std::printf("quit at frame %lld never came: the run ended at frame %lld\n",
                static_cast<long long>(o.quit_at), static_cast<long long>(end_frame));
  if (o.video && ok) {
    video_temp.output = nullptr;  // made and kept
    struct stat st;
    double mb = stat(o.video, &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0;
    std::printf("wrote %s: %lld frames at %d fps, %dx%d, %.1f MB\n", o.video,
                static_cast<long long>(cap.video_frames), o.fps, o.width, o.height, mb);
  }
  if (std::fflush(stdout) != 0) ok = false;
  return ok ? code : 1;
}

}  // namespace capture

int main(int argc, char** argv) { return capture::run(argc, argv); }
