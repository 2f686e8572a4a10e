// sound_probe.cpp -- the sound-server test's helper: stamps a recording as it arrives, watches
// when a window's picture turns from black to something, and matches both against a capture.
//   zv-sound-probe stamp REC.raw REC.stamps          watches the recording (s16le stereo
//                                                    44,100 Hz, as parec writes it) grow until
//                                                    killed; one line per growth: bytes so
//                                                    far, monotonic ns
//   zv-sound-probe watch WINDOW SECONDS OUT.tsv      grabs the X window (id) for SECONDS; one
//                                                    line per change between black and not
//                                                    black: monotonic ns, 1 (picture) or 0
//   zv-sound-probe match REC.raw REC.stamps CAPTURE.wav SECONDS [TIMELINE.tsv WATCH.tsv]
//       finds the capture's first SECONDS of sound in the recording (best offset), prints the
//       correlation there,
//       and with the timeline and the watch the offset of picture against sound: for every
//       black-to-picture change, the time the window changed less the time the capture's sound
//       of that frame (sample 630 f) was recorded. Exit 1 when the correlation is below 0.99.
// One clock for all: CLOCK_MONOTONIC, the clock the player paces its frames and its sound with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100;
constexpr int kDecimation = 8;  // the coarse search runs at 5,512 Hz
constexpr double kMinCorrelation = 0.99;

uint64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

[[noreturn]] void die(const char* what, const char* name) {
  std::fprintf(stderr, "zv-sound-probe: %s %s\n", what, name);
  std::exit(2);
}

// ---------------------------------------------------------------------------------------------
// stamp
// ---------------------------------------------------------------------------------------------

int stamp(const char* raw_name, const char* stamps_name) {
  FILE* stamps = std::fopen(stamps_name, "w");
  if (!stamps) die("cannot write", stamps_name);
  setvbuf(stamps, nullptr, _IOLBF, 0);  // whole lines, whenever it is killed
  long long seen = -1;
  for (;;) {
    struct stat st;
    uint64_t now = monotonic_ns();
    if (stat(raw_name, &st) == 0 && st.st_size != seen) {
      seen = st.st_size;
      std::fprintf(stamps, "%lld %llu\n", seen, static_cast<unsigned long long>(now));
    }
    timespec pause{0, 500000};
    nanosleep(&pause, nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// watch
// ---------------------------------------------------------------------------------------------

// Grabs through shared memory (MIT-SHM) every 2 ms or so: a grab of the whole window is one copy
// in the server, so the watch costs the player little. A change is stamped halfway between the
// grab that saw it and the one before, each grab at the middle of its request.
int watch(const char* window_id, double seconds, const char* out_name) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy || !XShmQueryExtension(dpy)) die("no display with shared memory", "");
  Window w = static_cast<Window>(std::strtoul(window_id, nullptr, 0));
  XWindowAttributes wa;
  if (!XGetWindowAttributes(dpy, w, &wa)) die("no window", window_id);
  XShmSegmentInfo shm{};
  XImage* img =
      XShmCreateImage(dpy, wa.visual, static_cast<unsigned>(wa.depth), ZPixmap, nullptr, &shm,
                      static_cast<unsigned>(wa.width), static_cast<unsigned>(wa.height));
  if (!img || img->bits_per_pixel != 32) die("no 32-bit image for", window_id);
  shm.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line * img->height), IPC_CREAT | 0600);
  shm.shmaddr = img->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides let go
  if (!XShmAttach(dpy, &shm)) die("cannot share memory with the display", "");
  FILE* out = std::fopen(out_name, "w");
  if (!out) die("cannot write", out_name);
  uint64_t end = monotonic_ns() + static_cast<uint64_t>(seconds * 1e9);
  int shown = -1;
  uint64_t previous = 0;
  while (monotonic_ns() < end) {
    uint64_t before = monotonic_ns();
    if (!XShmGetImage(dpy, w, img, 0, 0, AllPlanes)) break;  // the window went away
    uint64_t after = monotonic_ns();
    int picture = 0;
    for (int y = 0; y < img->height && !picture; y++) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(img->data + y * img->bytes_per_line);
      for (int x = 0; x < img->width; x++)
        if (row[x] & 0xFFFFFF) {
          picture = 1;
          break;
        }
    }
    uint64_t at = before + (after - before) / 2;
    if (picture != shown) {
      uint64_t stamp = previous ? previous + (at - previous) / 2 : at;
      std::fprintf(out, "%llu %d\n", static_cast<unsigned long long>(stamp), picture);
      shown = picture;
    }
    previous = at;
    timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
  }
  XShmDetach(dpy, &shm);
  XDestroyImage(img);  // the structure only: a shared image's memory is its segment's
  XCloseDisplay(dpy);
  shmdt(shm.shmaddr);
  return std::fclose(out) == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// match
// ---------------------------------------------------------------------------------------------

// Left plus right of every frame.
std::vector<float> mono(const std::vector<int16_t>& s) {
  std::vector<float> m(s.size() / 2);
  for (size_t i = 0; i < m.size(); i++) m[i] = float(s[2 * i]) + float(s[2 * i + 1]);
  return m;
}

std::vector<int16_t> read_raw(const char* name, long skip) {
  FILE* f = std::fopen(name, "rb");
  if (!f) die("cannot read", name);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f) - skip;
  if (size < 0) die("too short:", name);
  std::fseek(f, skip, SEEK_SET);
  std::vector<int16_t> s(static_cast<size_t>(size) / 2);
  if (std::fread(s.data(), 2, s.size(), f) != s.size()) die("cannot read", name);
  std::fclose(f);
  return s;
}

// The samples of a 16-bit stereo WAV: the data chunk found by walking the chunks.
std::vector<int16_t> read_wav(const char* name) {
  FILE* f = std::fopen(name, "rb");
  if (!f) die("cannot read", name);
  char id[4];
  uint32_t size = 0;
  long at = 12;
  for (;;) {
    std::fseek(f, at, SEEK_SET);
    if (std::fread(id, 1, 4, f) != 4 || std::fread(&size, 4, 1, f) != 1) die("no data in", name);
    if (std::memcmp(id, "data", 4) == 0) break;
    at += 8 + size + (size & 1);
  }
  std::fclose(f);
  std::vector<int16_t> s = read_raw(name, at + 8);
  s.resize(std::min<size_t>(s.size(), size / 2));
  return s;
}

// In-place radix-2 FFT (size a power of two); inverse without the 1/n.
void fft(std::vector<std::complex<double>>& a, bool inverse) {
  size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    double angle = 2 * M_PI / double(len) * (inverse ? 1 : -1);
    std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; k++, w *= step) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Pearson correlation of c against r from offset lag on, over the length of c.
double correlation(const std::vector<float>& r, const std::vector<float>& c, long lag) {
  double sr = 0, sc = 0, srr = 0, scc = 0, src = 0;
  size_t n = 0;
  for (size_t i = 0; i < c.size(); i++) {
    long j = lag + static_cast<long>(i);
    if (j < 0 || j >= static_cast<long>(r.size())) continue;
    double x = c[i], y = r[static_cast<size_t>(j)];
    sr += y, sc += x, srr += y * y, scc += x * x, src += x * y;
    n++;
  }
  if (n == 0) return 0;
  double cov = src - sr * sc / double(n);
  double vr = srr - sr * sr / double(n), vc = scc - sc * sc / double(n);
  return vr > 0 && vc > 0 ? cov / std::sqrt(vr * vc) : 0;
}

// The recording frame where capture frame 0 lies: the best lag of the decimated signals by
// FFT, then the best full-rate lag around it.
long best_lag(const std::vector<float>& r, const std::vector<float>& c) {
  auto decimate = [](const std::vector<float>& s) {
    std::vector<float> d(s.size() / kDecimation);
    for (size_t i = 0; i < d.size(); i++) {
      float sum = 0;
      for (int k = 0; k < kDecimation; k++) sum += s[i * kDecimation + static_cast<size_t>(k)];
      d[i] = sum;
    }
    return d;
  };
  std::vector<float> rd = decimate(r), cd = decimate(c);
  size_t n = 1;
  while (n < rd.size() + cd.size()) n <<= 1;
  std::vector<std::complex<double>> a(n), b(n);
  for (size_t i = 0; i < rd.size(); i++) a[i] = rd[i];
  for (size_t i = 0; i < cd.size(); i++) b[i] = cd[i];
  fft(a, false);
  fft(b, false);
  for (size_t i = 0; i < n; i++) a[i] *= std::conj(b[i]);
  fft(a, true);
  // Circular: lag l >= 0 at index l, a negative one (the recording began after the capture's
  // start) at index n + l.
  long best = 0;
  double top_coarse = -1e300;
  for (long l = -static_cast<long>(cd.size()) + 1; l < static_cast<long>(rd.size()); l++) {
    double v = a[static_cast<size_t>(l < 0 ? static_cast<long>(n) + l : l)].real();
    if (v > top_coarse) top_coarse = v, best = l;
  }
  long coarse = best * kDecimation, lag = coarse;
  double top = -2;
  for (long l = coarse - 2 * kDecimation; l <= coarse + 2 * kDecimation; l++) {
    double v = correlation(r, c, l);
    if (v > top) top = v, lag = l;
  }
  return lag;
}

// Frames of the timeline whose picture follows a black one (the black image's hash: frame 0's),
// and whether that comes within a few frames of a change of the position mark: a change the
// music sets off. (The others follow from the frame count, and would measure the frame pacing,
// not the sound.)
struct Onset {
  long frame;
  bool music;  // set off by the music
};
std::vector<Onset> picture_onsets(const char* name) {
  FILE* f = std::fopen(name, "r");
  if (!f) die("cannot read", name);
  char line[512];
  std::vector<Onset> onsets;
  std::vector<std::string> hashes;
  std::vector<long> marks;
  if (!std::fgets(line, sizeof line, f)) die("empty", name);  // the header
  while (std::fgets(line, sizeof line, f)) {
    std::vector<char*> cols;
    for (char* p = std::strtok(line, "\t\n"); p; p = std::strtok(nullptr, "\t\n"))
      cols.push_back(p);
    if (cols.size() < 13) die("not a timeline:", name);
    marks.push_back(std::strtol(cols[10], nullptr, 10));  // mark
    hashes.push_back(cols[12]);                           // image_hash
  }
  std::fclose(f);
  constexpr size_t kMarkLead = 4;  // frames from a mark to the picture it starts
  for (size_t k = kMarkLead; k < hashes.size(); k++)
    if (hashes[k - 1] == hashes[0] && hashes[k] != hashes[0])
      onsets.push_back({static_cast<long>(k), marks[k - kMarkLead] != marks[k]});
  return onsets;
}

int match(int argc, char** argv) {
  std::vector<float> r = mono(read_raw(argv[2], 0));
  std::vector<float> c = mono(read_wav(argv[4]));
  // Recording frame 0 was captured at t0: the earliest a read's last frame could have been,
  // judged over the recording's second half (a sink renders ahead of time by as much as its
  // latency, and an idle null sink's latency is 2 s: a monitor's start comes early).
  FILE* sf = std::fopen(argv[3], "r");
  if (!sf) die("cannot read", argv[3]);
  unsigned long long bytes, ns;
  double t0 = 1e30;
  while (std::fscanf(sf, "%llu %llu", &bytes, &ns) == 2)
    if (bytes / 4 >= r.size() / 2) t0 = std::min(t0, double(ns) * 1e-9 - double(bytes / 4) / kRate);
  std::fclose(sf);
  size_t compared = static_cast<size_t>(std::atof(argv[5]) * kRate);
  if (compared < c.size()) c.resize(compared);
  if (r.size() < c.size() / 2 || c.empty()) die("recording too short:", argv[2]);
  long lag = best_lag(r, c);
  double corr = correlation(r, c, lag);
  std::printf("sound: the capture starts %.3f s into the recording, correlation %.5f\n",
              double(lag) / kRate, corr);
  if (argc == 8) {
    std::vector<Onset> onsets = picture_onsets(argv[6]);
    FILE* wf = std::fopen(argv[7], "r");
    if (!wf) die("cannot read", argv[7]);
    // Every change of the window from black to a picture, paired with the timeline's changes
    // in order; only the ones the music sets off are measured.
    std::vector<double> shown;
    int picture;
    while (std::fscanf(wf, "%llu %d", &ns, &picture) == 2)
      if (picture) shown.push_back(double(ns) * 1e-9);
    std::fclose(wf);
    double sum = 0;
    int n = 0;
    for (size_t k = 0; k < onsets.size() && k < shown.size(); k++) {
      if (!onsets[k].music) continue;
      double heard = t0 + double(lag + 630 * onsets[k].frame) / kRate;
      double offset_ms = (shown[k] - heard) * 1e3;
      std::printf("picture at frame %ld: %+.1f ms after its sound\n", onsets[k].frame, offset_ms);
      sum += offset_ms, n++;
    }
    if (n) std::printf("picture against sound: %+.1f ms on average over %d changes\n", sum / n, n);
  }
  return corr >= kMinCorrelation ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "stamp" && argc == 4) return stamp(argv[2], argv[3]);
  if (verb == "watch" && argc == 5) return watch(argv[2], std::atof(argv[3]), argv[4]);
  if (verb == "match" && (argc == 6 || argc == 8)) return match(argc, argv);
  std::fprintf(stderr, "usage: zv-sound-probe stamp|watch|match ... (see the source)\n");
  return 2;
}
