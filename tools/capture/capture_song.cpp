// capture_song.cpp -- zentrovia-capture --song / --module: a song rendered into a WAV file
// without the demo, on the calling thread (no device, no audio thread), bit-identical each run.
#include "tools/capture/capture_song.h"
#include "tools/common/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "music/music.h"
#include "music/offline.h"
#include "tools/capture/capture_io.h"

namespace capture {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr long kMaxModuleBytes = 16l << 20;  // far above any module this player can load
constexpr double kMaxSeconds = 3600;
constexpr uint32_t kChunkFrames = 4096;  // frames rendered and written at a time

// ---------------------------------------------------------------------------------------------
// Module files
// ---------------------------------------------------------------------------------------------

// Reads the whole file into bytes. false with a message on stderr.
static bool read_module(const char* path, std::vector<uint8_t>* bytes) {
  FILE* f = output::open_input(path);
  if (!f) {
    std::fprintf(stderr, "zentrovia-capture: cannot read the module file %s\n", path);
    return false;
  }
  bytes->clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (static_cast<long>(bytes->size() + n) > kMaxModuleBytes) {
      std::fclose(f);
      std::fprintf(stderr, "zentrovia-capture: %s is larger than any module (16 MiB)\n", path);
      return false;
    }
    bytes->insert(bytes->end(), chunk, chunk + n);
  }
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) std::fprintf(stderr, "zentrovia-capture: error while reading %s\n", path);
  return !failed;
}

// ---------------------------------------------------------------------------------------------
// Rendering
// ---------------------------------------------------------------------------------------------

// Renders r.seconds of the song into r.wav; 2 for a bad module or command line, 1 when the
// WAV file cannot be written.
int render_song(const SongRender& r) {
  if (!r.wav) {
    std::fprintf(stderr, "zentrovia-capture: --song and --module need --wav FILE\n");
    return 2;
  }
  if (!(r.seconds >= 0 && r.seconds <= kMaxSeconds)) {
    std::fprintf(stderr, "zentrovia-capture: --seconds must lie between 0 and 3600\n");
    return 2;
  }
  std::vector<uint8_t> file;
  const uint8_t* image;
  int32_t size;
  const char* name;
  if (r.module_path) {
    if (!read_module(r.module_path, &file)) return 2;
    image = file.data();
    size = static_cast<int32_t>(file.size());
    name = r.module_path;
  } else {
    if (r.song != 0 && r.song != 1) {
      std::fprintf(stderr, "zentrovia-capture: --song must be 0 or 1\n");
      return 2;
    }
    music::SongImage s = music::song_image(r.song);
    image = s.bytes;
    size = s.size;
    name = r.song == 0 ? "built-in song 0" : "built-in song 1";
  }
  if (!music::start_song_offline(image, size, r.start_order)) {
    std::fprintf(stderr,
                 "zentrovia-capture: %s is not a module this player can load "
                 "(wrong header, or cut short)\n",
                 name);
    return 2;
  }

  WavWriter wav{};
  if (!wav_open(&wav, r.wav)) {
    music::stop_music();
    std::fprintf(stderr, "zentrovia-capture: cannot write %s: %s\n", r.wav,
                 std::strerror(wav.error));
    return 1;
  }
  uint64_t frames = static_cast<uint64_t>(r.seconds * music::kMixRate + 0.5);
  static int16_t buffer[2 * kChunkFrames];
  while (frames > 0) {
    uint32_t n = frames < kChunkFrames ? static_cast<uint32_t>(frames) : kChunkFrames;
    music::render_frames(buffer, n);
    if (!wav_write(&wav, buffer, n)) break;
    frames -= n;
  }
  bool written = wav_commit(&wav);  // on a failed write: nothing is left under either name
  music::stop_music();
  if (!written) {
    std::fprintf(stderr, "zentrovia-capture: cannot write %s: %s\n", r.wav,
                 std::strerror(wav.error));
    return 1;
  }
  print_wav_written(&wav);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace capture
