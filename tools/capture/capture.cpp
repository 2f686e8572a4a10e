// capture.cpp -- zentrovia-capture: runs the demo on the headless backend and records what a
// window would have shown at every 1/70 s of virtual time, and what the device played. The
// progress line, the video encoder and the cleanups on the way out have files of their own.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"
#include "music/music.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "present/presenter.h"
#include "tools/capture/capture_cmdline.h"
#include "tools/capture/capture_errors.h"
#include "tools/capture/capture_io.h"
#include "tools/capture/capture_progress.h"
#include "tools/capture/capture_rows.h"
#include "tools/capture/capture_signals.h"
#include "tools/capture/capture_song.h"
#include "tools/capture/capture_timeline.h"
#include "tools/capture/capture_video.h"
#include "tools/common/output_file.h"

namespace capture {

// ---------------------------------------------------------------------------------------------
// Options and state
// ---------------------------------------------------------------------------------------------

// What present_frame showed last, taken when it presented.
struct Shown {
  int part_row = 0;
  int mode_w = 320, mode_h = 200;
  uint32_t display_start = 0;
};

struct Capture {
  Options opt;
  Shown shown;
  WavWriter wav{};
  std::vector<uint32_t> scaled;
  int64_t frames_seen = 0;  // video frames reported so far
  int64_t timeline_lines = 0;
  int64_t pngs = 0, first_png = -1, last_png = -1;  // PNG frames written, their numbers
  double png_bytes = 0;
  int64_t stop_frame = -1;  // --stop-after-row: the first frame not captured, once known
  bool failed = false;
};
static Capture cap;

static const char kUsage[] =
    "usage: zentrovia-capture [options]\n"
    "  --start-row R      parts-table row to start at, its number or name (default 0, intro;\n"
    "                     19, an end marker, ends at once): the rows are listed below\n"
    "  --loop             loop the sequence\n"
    "  --frames N         70 Hz frames to capture (default: until the sequence ends; the end\n"
    "                     scroller and the hidden part run until Escape: see --stop-after-row)\n"
    "  --quit-at N        press Escape at frame N, report how many frames the exit took\n"
    "  --stop-after-row R:S  end the run S seconds after parts-table row R starts (row by\n"
    "                     number or name; end_scroller:60: the whole sequence and a minute\n"
    "                     of the end scroller)\n"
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
    "  --module FILE --seconds S --wav FILE [--start-order K] render a module file\n"
    "  --list-rows        the rows below alone\n"
    "  --help, --version  this list; the program's name and version\n"
    "\n"
    "Rows of the parts table (the player's key starts there too):\n";

[[noreturn]] void usage_error(const char* what) {
  std::fprintf(stderr, "zentrovia-capture: %s\ntry 'zentrovia-capture --help'\n", what);
  std::exit(2);
}

// ---------------------------------------------------------------------------------------------
// Output failures: a failed output ends the run, names the file, and the exit code is 1.
// ---------------------------------------------------------------------------------------------

[[noreturn]] void output_error(const char* what, const char* path) {
  std::fprintf(stderr, "zentrovia-capture: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

// The same during the run, with the reason given: the run ends as Escape would, then fails.
static void output_failed(const char* what, const char* path, int error) {
  std::fprintf(stderr, "zentrovia-capture: %s %s: %s\n", what, path, std::strerror(error));
  cap.failed = true;
  host::quit_flag = true;
}

static bool png_wanted(int64_t k) {
  if (cap.opt.png_frames.empty()) return true;
  for (auto& r : cap.opt.png_frames)
    if (k >= r.first && k <= r.second) return true;
  return false;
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
  if (cap.opt.timeline) timeline_present();
}

static void write_video_frame(const platform::headless::Picture& pic) {
  if (video_frame(pic.image, pic.mode_width, pic.mode_height, pic.blend, pic.presents)) return;
  cap.failed = true;
  host::quit_flag = true;
}

static void on_frame(uint64_t k) {
  Capture& c = cap;
  const Options& o = c.opt;
  c.frames_seen = static_cast<int64_t>(k) + 1;
  if (o.stop_row >= 0 && c.stop_frame < 0 && c.shown.part_row == o.stop_row) {
    c.stop_frame = static_cast<int64_t>(k) + 70ll * o.stop_seconds;
    if (o.frames < 0 || c.stop_frame < o.frames) progress_set_total(c.stop_frame);
  }
  if ((o.frames >= 0 && static_cast<int64_t>(k) >= o.frames) ||
      (c.stop_frame >= 0 && static_cast<int64_t>(k) >= c.stop_frame)) {
    host::quit_flag = true;  // enough frames: end the run as Escape would
    return;
  }
  if (o.quit_at >= 0 && static_cast<int64_t>(k) == o.quit_at) host::quit_flag = true;
  progress_frame(k, c.shown.part_row);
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
                    music::position_mark()};
    timeline_frame(f);
    c.timeline_lines++;
    if (timeline_failed() && !c.failed)
      output_failed("cannot write the timeline file", o.timeline, timeline_error());
  }
  bool want_png = o.png_dir && png_wanted(static_cast<int64_t>(k));
  bool want_video = video_running() && video_frame_due(static_cast<int64_t>(k), o.fps);
  if (want_png) {
    present::software_present(pic.image, pic.mode_width, pic.mode_height, pic.blend,
                              c.scaled.data(), o.width, o.height);
    char path[4096];
    std::snprintf(path, sizeof path, "%s/frame_%06llu.png", o.png_dir,
                  static_cast<unsigned long long>(k));
    struct stat st;
    if (!write_png(path, c.scaled.data(), o.width, o.height)) {
      if (!c.failed) output_failed("cannot write", path, errno);
    } else {
      if (c.pngs++ == 0) c.first_png = static_cast<int64_t>(k);
      c.last_png = static_cast<int64_t>(k);
      if (stat(path, &st) == 0) c.png_bytes += static_cast<double>(st.st_size);
    }
  }
  // The video scales and converts its frames itself, a band of rows at a time.
  if (want_video) write_video_frame(pic);
}

static void on_audio(const int16_t* frames, uint32_t count) {
  if (!wav_write(&cap.wav, frames, count) && !cap.failed)
    output_failed("cannot write the WAV file", cap.opt.wav, cap.wav.error);
  if (video_running() && !video_audio(frames, count)) {
    cap.failed = true;
    host::quit_flag = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------------------------

// A run the command line asks for that cannot be, refused before it starts (exit 2): a stop
// row it never shows, an end scroller with no end. Without outputs it says so.
static void check_run(const Options& o) {
  if (o.stop_row >= 0 && !row_shown(o.start_row, o.loop, o.stop_row)) {
    std::string why = "a run from row " + std::to_string(o.start_row) +
                      (o.loop ? " with --loop" : "") + " never shows row " +
                      std::to_string(o.stop_row);
    if (!parts::parts_table[o.stop_row].entry)
      why += " (an end marker, no part)";
    else if (!row_shown(0, false, o.stop_row))
      why += std::string(" (the ") + parts::parts_table[o.stop_row].name + " part: --start-row " +
             std::to_string(o.stop_row) + " alone shows it)";
    else if (o.stop_row == kEndScrollerRow && o.loop)
      why += " (--loop goes back to row 0 before it)";
    usage_error(("--stop-after-row " + std::to_string(o.stop_row) + ": " + why).c_str());
  }
  bool ends = o.frames >= 0 || o.quit_at >= 0 || o.stop_row >= 0;
  // With --loop a run from before the end scroller goes back to row 0 first; one from the end
  // scroller stays there.
  if (!ends && row_shown(o.start_row, o.loop, kEndScrollerRow))
    usage_error(
        "this run reaches the end scroller, which runs until Escape: give it an end "
        "(--stop-after-row 18:60, --frames or --quit-at)");
  // The Hidden Part loops until Escape, and --loop changes nothing there.
  if (!ends && row_shown(o.start_row, o.loop, kHiddenRow))
    usage_error(
        "this run shows the hidden part, which runs until Escape: give it an end "
        "(--stop-after-row 20:60, --frames or --quit-at)");
  if (!o.timeline && !o.png_dir && !o.wav && !o.video)
    std::fputs(
        "zentrovia-capture: no --video, --png, --wav or --timeline: nothing will be "
        "written\n",
        stderr);
}

// The progress line's total, or its rows to go while the total is not known.
static void start_progress(const Options& o) {
  int64_t total = o.frames;
  if (o.stop_row >= 0) {
    int64_t first = first_frame_of_row(o.start_row, o.stop_row);
    int64_t stop = first >= 0 ? first + 70ll * o.stop_seconds : -1;
    if (stop >= 0 && (total < 0 || stop < total)) total = stop;
    int rows[kMaxRows];
    int n = rows_shown(o.start_row, o.loop, rows, kMaxRows);
    for (int i = 0; i < n; i++)
      if (rows[i] == o.stop_row) n = i + 1;
    progress_set_rows(rows, n);
  }
  progress_start(isatty(2) == 1, total);
}

// The end of the run: every output is closed, and only when all succeeded do they get their
// names; else every one goes. false when the run failed.
static bool finish_outputs() {
  Capture& c = cap;
  const Options& o = c.opt;
  bool ok = !c.failed;
  if (!timeline_close() && ok) output_failed("cannot write the timeline file", o.timeline, errno);
  ok = !c.failed;
  if (!wav_finish(&c.wav) && ok) output_failed("cannot write the WAV file", o.wav, c.wav.error);
  ok = !c.failed;
  ok = video_finish(!ok) && ok;
  // The renames are the last step, and a signal waits until they are done: an interrupted run
  // never leaves some of its outputs beside earlier files of the others.
  hold_signals();
  if (ok && !timeline_commit()) output_failed("cannot write the timeline file", o.timeline, errno);
  if (!c.failed && ok && !wav_commit(&c.wav))
    output_failed("cannot write the WAV file", o.wav, c.wav.error);
  if (!c.failed && ok && !video_commit()) output_failed("cannot write the video", o.video, errno);
  ok = ok && !c.failed;
  if (!ok) {
    timeline_discard();
    wav_discard(&c.wav);
    video_discard();
  }
  release_signals();
  return ok;
}

// A line on stdout for each output of a run that succeeded.
static void say_what_was_written(const Options& o) {
  const Capture& c = cap;
  struct stat st;
  auto megabytes = [&](const char* path) {
    return stat(path, &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0.0;
  };
  if (o.timeline)
    std::printf("wrote %s: %lld frames, %.1f MB\n", o.timeline,
                static_cast<long long>(c.timeline_lines), megabytes(o.timeline));
  if (o.png_dir && c.pngs == 0) std::printf("wrote no PNG frames into %s\n", o.png_dir);
  if (o.png_dir && c.pngs > 0)
    std::printf("wrote %s/frame_%06lld.png to frame_%06lld.png: %lld PNG frames, %dx%d, %.1f MB\n",
                o.png_dir, static_cast<long long>(c.first_png), static_cast<long long>(c.last_png),
                static_cast<long long>(c.pngs), o.width, o.height, c.png_bytes / 1e6);
  if (o.wav) print_wav_written(&c.wav);
  if (o.video)
    std::printf("wrote %s: %lld frames at %d fps, %dx%d, %.1f MB\n", o.video,
                static_cast<long long>(video_frames()), o.fps, o.width, o.height,
                megabytes(o.video));
}

static int run(int argc, char** argv) {
  SongRender song;
  Options& o = cap.opt;
  std::string error;
  if (argc < 2) usage_error("say what to capture");
  switch (parse_command_line(argc, argv, &o, &song, &error)) {
    case ParseResult::ok: break;
    case ParseResult::help:
      std::fputs(kUsage, stdout);
      print_rows(stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case ParseResult::list_rows: print_rows(stdout); return std::fflush(stdout) == 0 ? 0 : 1;
    case ParseResult::version:
      std::puts("zentrovia-capture " ZV_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case ParseResult::error: usage_error(error.c_str());
  }
  // Every temporary file goes on every way out but SIGKILL.
  clean_up_on_exit(output::output_remove_temporaries);
  if (song.song >= 0 || song.module_path) {
    song.wav = o.wav;
    return render_song(song);
  }
  check_run(o);
#ifdef ZV_NO_PNG_FOLDERS
  if (o.png_dir)
    usage_error("--png: this build writes no PNG frames (--timeline has their hashes)");
#else
  if (o.png_dir && mkdir(o.png_dir, 0755) != 0 && errno != EEXIST)
    output_error("cannot make the PNG folder", o.png_dir);
#endif
  if (o.video) video_start(o);
  if (o.png_dir) cap.scaled.assign(static_cast<size_t>(o.width) * o.height, 0);
  if (o.wav && !wav_open(&cap.wav, o.wav)) output_error("cannot write the WAV file", o.wav);
  if (o.timeline && !timeline_open(o.timeline))
    output_error("cannot write the timeline file", o.timeline);

  assets::register_builtin_files();
  host::Options demo{.start_row = o.start_row, .loop = o.loop, .window = true};
  host::set_present_hook(on_present);
  // Pictures are kept for the PNG and video frames only; the timeline takes its own as they
  // are presented.
  platform::headless::set_keep_picture(o.png_dir || o.video);
  platform::headless::set_frame_hook(on_frame);
  platform::headless::set_audio_sink(on_audio);
  start_progress(o);
  int code = host::run_program(demo, parts::parts_table);
  int64_t end_frame = static_cast<int64_t>(platform::headless::now_ns() * 70 / 1000000000ull);
  progress_end(end_frame);

  bool ok = finish_outputs();
  if (o.quit_at >= 0 && end_frame >= o.quit_at)
    std::printf("quit at frame %lld, exit after %lld frames\n", static_cast<long long>(o.quit_at),
                static_cast<long long>(end_frame - o.quit_at));
  else if (o.quit_at >= 0)
    std::printf("quit at frame %lld never came: the run ended at frame %lld\n",
                static_cast<long long>(o.quit_at), static_cast<long long>(end_frame));
  if (ok) say_what_was_written(o);
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "zentrovia-capture: cannot write to the standard output: %s\n",
                 std::strerror(errno));
    ok = false;
  }
  return ok ? code : 1;
}

}  // namespace capture

int main(int argc, char** argv) {
  host::open_standard_files();  // before anything opens a file: see there
  return capture::run(argc, argv);
}
