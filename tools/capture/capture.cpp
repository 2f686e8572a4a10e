// capture.cpp -- zentrovia-capture: runs the demo on the headless backend and records what a
// window would have shown at every 1/70 s of virtual time, and what the device played.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "host/host.h"
#include "host/presenter.h"
#include "host/sequencer.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "tools/capture/capture_io.h"
#include "tools/capture/capture_song.h"
#include "tools/capture/capture_timeline.h"

extern char** environ;

namespace capture {

// ---------------------------------------------------------------------------------------------
// Options and state
// ---------------------------------------------------------------------------------------------

struct Options {
  int start_row = 0;
  bool loop = false;
  int64_t frames = -1;   // -1: until the sequence ends
  int64_t quit_at = -1;  // -1: never
  const char* timeline = nullptr;
  const char* png_dir = nullptr;
  std::vector<std::pair<int64_t, int64_t>> png_frames;  // empty: every frame
  int width = 640, height = 400;
  const char* wav = nullptr;
  const char* video = nullptr;
};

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
  bool failed = false;
};
static Capture cap;

static const char kUsage[] =
    "usage: zentrovia-capture [options]\n"
    "  --start-row N      parts-table row to start at, 0-20 (default 0; 19 ends at once)\n"
    "  --loop             loop the sequence\n"
    "  --frames N         70 Hz frames to capture (default: until the sequence ends)\n"
    "  --quit-at N        press Escape at frame N, report how many frames the exit took\n"
    "  --timeline FILE    per-frame TSV: frame ms part_row mode_w mode_h display_start order\n"
    "                     row ticks sync mark pixels_hash image_hash seq_row\n"
    "  --png DIR          PNGs of the presented picture (frame_NNNNNN.png)\n"
    "  --png-frames LIST  only these frames, like 0,100,200-210\n"
    "  --size WxH         output size of PNG and video frames (default 640x400)\n"
    "  --wav FILE         the audio as the device played it (frame f at sample 630 f)\n"
    "  --video FILE.mp4   frames and audio through ffmpeg\n"
    "  --song N --seconds S --wav FILE [--start-order K]   render a built-in song\n"
    "  --module FILE --seconds S --wav FILE [--start-order K] render a module file\n";

[[noreturn]] static void usage_error(const char* what) {
  std::fprintf(stderr, "zentrovia-capture: %s\n%s", what, kUsage);
  std::exit(2);
}

static int64_t parse_int(const char* s, const char* option) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (!*s || *end || v < 0) usage_error((std::string("bad number for ") + option).c_str());
  return v;
}

static void parse_frame_list(const char* s) {
  std::string list = s;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    size_t dash = item.find('-');
    int64_t a = parse_int(item.substr(0, dash).c_str(), "--png-frames");
    int64_t b = dash == std::string::npos ? a : parse_int(item.substr(dash + 1).c_str(), "--png-frames");
    if (b < a) usage_error("--png-frames: a range that runs backwards");
    cap.opt.png_frames.push_back({a, b});
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
}

static bool png_wanted(int64_t k) {
  if (cap.opt.png_frames.empty()) return true;
  for (auto& r : cap.opt.png_frames)
    if (k >= r.first && k <= r.second) return true;
  return false;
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
  if (std::fwrite(pixels, 4, cap.scaled.size(), cap.video_pipe) != cap.scaled.size()) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg stopped taking frames\n");
    std::fclose(cap.video_pipe);
    cap.video_pipe = nullptr;
    cap.failed = true;
  }
}

static void on_frame(uint64_t k) {
  Capture& c = cap;
  const Options& o = c.opt;
  c.frames_seen = static_cast<int64_t>(k) + 1;
  if (o.frames >= 0 && static_cast<int64_t>(k) >= o.frames) {
    host::quit_flag = true;  // enough frames: end the run as Escape would
    return;
  }
  if (o.quit_at >= 0 && static_cast<int64_t>(k) == o.quit_at) host::quit_flag = true;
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
  }
  bool want_png = o.png_dir && png_wanted(static_cast<int64_t>(k));
  if (want_png || c.video_pipe) {
    host::software_present(pic.image, pic.mode_width, pic.mode_height, pic.blend, c.scaled.data(),
                           o.width, o.height);
    if (want_png) {
      char path[4096];
      std::snprintf(path, sizeof path, "%s/frame_%06llu.png", o.png_dir,
                    static_cast<unsigned long long>(k));
      if (!write_png(path, c.scaled.data(), o.width, o.height)) {
        std::fprintf(stderr, "zentrovia-capture: cannot write %s\n", path);
        c.failed = true;
        host::quit_flag = true;
      }
    }
    write_video_frame(c.scaled.data());
  }
}

static void on_audio(const int16_t* frames, uint32_t count) { wav_write(&cap.wav, frames, count); }

// ---------------------------------------------------------------------------------------------
// Video through ffmpeg: raw frames into a pipe, then a second run muxes the audio in.
// Arguments go to ffmpeg as a vector (no shell); file names get the "file:" prefix so that a
// name that starts with '-' or names a protocol is still only a file.
// ---------------------------------------------------------------------------------------------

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
  int rc = posix_spawnp(pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0;
}

static int wait_for(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static bool ffmpeg_available() {
  std::vector<std::string> args = {"ffmpeg", "-loglevel", "quiet", "-version"};
  pid_t pid;
  return spawn(args, -1, &pid, true) && wait_for(pid) == 0;
}

static void start_video() {
  Capture& c = cap;
  if (!ffmpeg_available())
    usage_error("--video needs ffmpeg, which is not installed (apt-get install ffmpeg)");
  char tmpl[] = "/tmp/zentrovia-capture-XXXXXX";
  if (!mkdtemp(tmpl)) usage_error("cannot make a temporary folder");
  c.video_tmp = std::string(tmpl) + "/video.mp4";
  if (!c.opt.wav) {
    c.video_wav = std::string(tmpl) + "/audio.wav";
    c.opt.wav = c.video_wav.c_str();
  }
  int fds[2];
  // Close-on-exec, so that ffmpeg holds only its own end and sees the end of the frames.
  if (pipe2(fds, O_CLOEXEC) != 0) usage_error("cannot open a pipe to ffmpeg");
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", c.opt.width, c.opt.height);
  std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo",
                                   "-pix_fmt", "bgra", "-s", size, "-r", "70", "-i", "pipe:0",
                                   "-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18",
                                   "file:" + c.video_tmp};
  if (!spawn(args, fds[0], &c.video_pid)) usage_error("cannot start ffmpeg");
  close(fds[0]);
  c.video_pipe = fdopen(fds[1], "wb");
}

static bool finish_video() {
  Capture& c = cap;
  if (c.video_pipe) std::fclose(c.video_pipe);
  c.video_pipe = nullptr;
  if (c.video_pid < 0) return true;
  if (wait_for(c.video_pid) != 0) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg failed to encode the frames\n");
    return false;
  }
  std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-i",
                                   "file:" + c.video_tmp, "-i", std::string("file:") + c.opt.wav,
                                   "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-shortest",
                                   std::string("file:") + c.opt.video};
  pid_t pid;
  if (!spawn(args, -1, &pid) || wait_for(pid) != 0) {
    std::fprintf(stderr, "zentrovia-capture: ffmpeg failed to mux the audio\n");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------------------------

static void parse(int argc, char** argv, SongRender* song) {
  Options& o = cap.opt;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage_error((a + " needs a value").c_str());
      return argv[++i];
    };
    if (a == "--start-row") {
      o.start_row = static_cast<int>(parse_int(value(), "--start-row"));
      if (o.start_row > 20) usage_error("--start-row must name a row of the parts table, 0-20");
    } else if (a == "--loop") o.loop = true;
    else if (a == "--frames") o.frames = parse_int(value(), "--frames");
    else if (a == "--quit-at") o.quit_at = parse_int(value(), "--quit-at");
    else if (a == "--timeline") o.timeline = value();
    else if (a == "--png") o.png_dir = value();
    else if (a == "--png-frames") parse_frame_list(value());
    else if (a == "--size") {
      if (std::sscanf(value(), "%dx%d", &o.width, &o.height) != 2 || o.width < 1 ||
          o.height < 1 || o.width > 8192 || o.height > 8192)
        usage_error("--size wants WxH, each 1-8192");
    } else if (a == "--wav") o.wav = value();
    else if (a == "--video") o.video = value();
    else if (a == "--song") song->song = static_cast<int>(parse_int(value(), "--song"));
    else if (a == "--module") song->module_path = value();
    else if (a == "--seconds") song->seconds = static_cast<double>(parse_int(value(), "--seconds"));
    else if (a == "--start-order") song->start_order = static_cast<int>(parse_int(value(), "--start-order"));
    else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else usage_error(("unknown option " + a).c_str());
  }
}

static int run(int argc, char** argv) {
  SongRender song;
  parse(argc, argv, &song);
  if (song.song >= 0 || song.module_path) {
    song.wav = cap.opt.wav;
    return render_song(song);
  }
  Options& o = cap.opt;
  if (o.png_dir) mkdir(o.png_dir, 0755);
  if (o.video) start_video();
  cap.scaled.assign(static_cast<size_t>(o.width) * o.height, 0);
  if (o.timeline && !timeline_open(o.timeline)) usage_error("cannot write the timeline file");
  if (o.wav && !wav_open(&cap.wav, o.wav)) usage_error("cannot write the WAV file");

  assets::register_builtin_files();
  host::start_index = o.start_row;
  host::loop_flag = o.loop;
  host::window_mode = true;
  host::set_present_hook(on_present);
  platform::headless::set_frame_hook(on_frame);
  platform::headless::set_audio_sink(on_audio);
  int code = host::run_demo();
  uint64_t end_frame = platform::headless::now_ns() * 70 / 1000000000ull;

  bool timeline_ok = timeline_close();
  if (!timeline_ok) std::fprintf(stderr, "zentrovia-capture: error while writing the timeline\n");
  wav_close(&cap.wav);
  bool ok = finish_video() && !cap.failed && timeline_ok;
  if (o.quit_at >= 0)
    std::printf("quit at frame %lld, exit after %lld frames\n", static_cast<long long>(o.quit_at),
                static_cast<long long>(end_frame) - o.quit_at);
  if (o.video && ok) std::printf("wrote %s\n", o.video);
  return ok ? code : 1;
}

}  // namespace capture

int main(int argc, char** argv) { return capture::run(argc, argv); }
