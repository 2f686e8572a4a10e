// audio_win32.cpp -- the wave-out sound device: the default mapper at 44,100 Hz 16-bit stereo,
// the engine's two 4,096-frame buffers written through two prepared headers, a function
// callback whose only work on a finished buffer is the engine's release of its semaphore, and
// the play position from waveOutGetPosition. With no output device, a substitute that takes
// the buffers at 44,100 frames a second of the monotonic clock and plays nothing. Also the
// audio thread's priority (time-critical).
//
// Threads: audio_queue runs on the engine's audio thread, the callback on the sound system's
// (or the substitute's), the rest on the main thread.
#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace platform::win32_audio {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kRate = 44100;
constexpr int kHeaders = 2;     // the engine keeps two buffers queued
constexpr uint32_t kSlots = 4;  // the substitute's ring; at most two buffers are queued
constexpr DWORD kSubstituteTickMs = 5;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct QueuedBuffer {
  const int16_t* frames;
  uint32_t count;
};

struct AudioData {
  HWAVEOUT device = nullptr;
  AudioDoneFn on_done = nullptr;
  WAVEHDR headers[kHeaders] = {};
  bool prepared[kHeaders] = {};
  uint32_t next_header = 0;            // audio thread: the header the next buffer takes
  std::atomic<bool> closing{false};    // waveOutReset's own completions are no finished buffers
  std::atomic<uint32_t> in_flight{0};  // buffers written and not yet finished
  std::atomic<uint32_t> underruns{0};
  uint32_t reported = 0;  // main thread: the position never goes back
  // The substitute device.
  std::atomic<bool> substitute{false};
  std::atomic<bool> substitute_running{false};
  std::thread substitute_thread;
  QueuedBuffer slots[kSlots] = {};
  std::atomic<uint32_t> queued{0}, finished{0};
  uint32_t head_used = 0;
  std::atomic<uint64_t> handed{0};
  bool said_substitute = false;
#ifdef ZV_WIN32_TEST_HOOKS
  uint64_t opened_ns = 0;  // ZV_AUDIO_REPORT: when the device opened
#endif
};
static AudioData audio;

// ---------------------------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------------------------

// The sound system's thread: a buffer finished. Only releases the engine's semaphore (a
// wave-out callback may call almost nothing else).
static void CALLBACK on_wave_message(HWAVEOUT, UINT message, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  AudioData& a = audio;
  if (message != WOM_DONE || a.closing.load(std::memory_order_acquire)) return;
  if (a.in_flight.fetch_sub(1, std::memory_order_acq_rel) == 1)
    a.underruns.fetch_add(1, std::memory_order_relaxed);  // nothing more was waiting
  a.on_done();
}

// ---------------------------------------------------------------------------------------------
// The substitute
// ---------------------------------------------------------------------------------------------

// Takes up to frames frames of the queued buffers, calling on_done for every buffer finished.
static uint32_t consume(uint32_t frames) {
  AudioData& a = audio;
  uint32_t done = 0;
  while (done < frames) {
    uint32_t finished = a.finished.load(std::memory_order_relaxed);
    if (a.queued.load(std::memory_order_acquire) == finished) break;
    const QueuedBuffer& b = a.slots[finished % kSlots];
    uint32_t n = b.count - a.head_used;
    if (n > frames - done) n = frames - done;
    a.head_used += n;
    done += n;
    if (a.head_used == b.count) {
      a.head_used = 0;
      a.finished.store(finished + 1, std::memory_order_release);
      a.on_done();
    }
  }
  a.handed.store(a.handed.load(std::memory_order_relaxed) + done, std::memory_order_relaxed);
  return done;
}

// Consumes at 44,100 frames a second of monotonic time; time with nothing queued is not made up.
static void substitute_main() {
  AudioData& a = audio;
  uint64_t base_ns = win32::raw_clock_ns();
  uint64_t base_handed = a.handed.load(std::memory_order_relaxed);
  while (a.substitute_running.load(std::memory_order_acquire)) {
    Sleep(kSubstituteTickMs);
    uint64_t now = win32::raw_clock_ns();
    uint64_t due = base_handed + (now - base_ns) * kRate / 1000000000ull;
    uint64_t handed = a.handed.load(std::memory_order_relaxed);
    if (due > handed) {
      uint32_t want = static_cast<uint32_t>(due - handed);
      if (consume(want) < want) {
        base_ns = now;
        base_handed = a.handed.load(std::memory_order_relaxed);
      }
    }
  }
}

static void start_substitute(const char* why) {
  AudioData& a = audio;
  if (!a.said_substitute) {
    std::fprintf(stderr, "zentrovia: %s; the music runs silently in time\n", why);
    a.said_substitute = true;
  }
  a.substitute.store(true, std::memory_order_release);
  a.substitute_running.store(true, std::memory_order_release);
  a.substitute_thread = std::thread(substitute_main);
}

}  // namespace platform::win32_audio

namespace platform {

// Opens the default wave-out device, or the substitute when there is none. Always true.
bool audio_open(AudioDoneFn on_done) {
  ZV_VIRTUAL(audio_open(on_done));
  using namespace win32_audio;
  AudioData& a = audio;
  audio_close();
  a.on_done = on_done;
  a.next_header = 0;
  a.in_flight.store(0);
  a.underruns.store(0);
  a.reported = 0;
  a.queued.store(0);
  a.finished.store(0);
  a.head_used = 0;
  a.handed.store(0);
  a.substitute.store(false);
  a.closing.store(false);
#ifdef ZV_WIN32_TEST_HOOKS
  a.opened_ns = win32::raw_clock_ns();
#endif

  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = kRate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = kRate * 4;
  MMRESULT r = waveOutOpen(&a.device, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(on_wave_message),
                           0, CALLBACK_FUNCTION);
  if (r != MMSYSERR_NOERROR) {
    a.device = nullptr;
    char why[96];
    std::snprintf(why, sizeof why, "no sound device (wave-out error %u)", r);
    start_substitute(why);
  }
  return true;
}

// Audio thread: writes the buffer through the next header, prepared for it (again only when
// the engine hands other memory than last time).
void audio_queue(const int16_t* frames, uint32_t frame_count) {
  ZV_VIRTUAL(audio_queue(frames, frame_count));
  using namespace win32_audio;
  AudioData& a = audio;
  if (a.substitute.load(std::memory_order_acquire)) {
    uint32_t q = a.queued.load(std::memory_order_relaxed);
    a.slots[q % kSlots] = {frames, frame_count};
    a.queued.store(q + 1, std::memory_order_release);
    return;
  }
  if (!a.device) return;
  int i = static_cast<int>(a.next_header);
  a.next_header = (a.next_header + 1) % kHeaders;
  WAVEHDR& h = a.headers[i];
  char* data = reinterpret_cast<char*>(const_cast<int16_t*>(frames));
  if (a.prepared[i] && (h.lpData != data || h.dwBufferLength != frame_count * 4)) {
    waveOutUnprepareHeader(a.device, &h, sizeof h);
    a.prepared[i] = false;
  }
  if (!a.prepared[i]) {
    h = WAVEHDR{};
    h.lpData = data;
    h.dwBufferLength = frame_count * 4;
    a.prepared[i] = waveOutPrepareHeader(a.device, &h, sizeof h) == MMSYSERR_NOERROR;
    if (!a.prepared[i]) return;
  }
  a.in_flight.fetch_add(1, std::memory_order_acq_rel);
  if (waveOutWrite(a.device, &h, sizeof h) != MMSYSERR_NOERROR)
    a.in_flight.fetch_sub(1, std::memory_order_acq_rel);
}

// Sample frames played since the device opened (waveOutGetPosition in samples).
uint32_t audio_frames_played() {
  ZV_VIRTUAL(audio_frames_played());
  using namespace win32_audio;
  AudioData& a = audio;
  platform::clock_ns();  // lets the backend service the window during waits on the music
  if (a.substitute.load(std::memory_order_acquire))
    return static_cast<uint32_t>(a.handed.load(std::memory_order_relaxed));
  if (!a.device) return 0;
  MMTIME t{};
  t.wType = TIME_SAMPLES;
  if (waveOutGetPosition(a.device, &t, sizeof t) != MMSYSERR_NOERROR) return a.reported;
  uint32_t played = t.wType == TIME_SAMPLES ? t.u.sample
                    : t.wType == TIME_BYTES ? t.u.cb / 4
                                            : a.reported;
  if (played > a.reported) a.reported = played;
  return a.reported;
}

// Reset (the queued buffers come back unplayed, and on_done is not called for them),
// unprepare, close; then the substitute ends.
void audio_close() {
  ZV_VIRTUAL(audio_close());
  using namespace win32_audio;
  AudioData& a = audio;
#ifdef ZV_WIN32_TEST_HOOKS
  // The test build's report (ZV_AUDIO_REPORT set): how far the play position ran against the
  // clock while the device was open, so that a test can tell the music kept time.
  if ((a.device || a.substitute.load()) && std::getenv("ZV_AUDIO_REPORT"))
    std::fprintf(stderr, "audio: %u frames played in %.3f s (%s)\n", audio_frames_played(),
                 static_cast<double>(win32::raw_clock_ns() - a.opened_ns) / 1e9,
                 a.substitute.load() ? "substitute" : "wave-out");
#endif
  if (a.device) {
    a.closing.store(true, std::memory_order_release);
    waveOutReset(a.device);
    for (int i = 0; i < kHeaders; i++) {
      if (a.prepared[i]) waveOutUnprepareHeader(a.device, &a.headers[i], sizeof a.headers[i]);
      a.prepared[i] = false;
    }
    waveOutClose(a.device);
    a.device = nullptr;
  }
  if (a.substitute_thread.joinable()) {
    a.substitute_running.store(false, std::memory_order_release);
    a.substitute_thread.join();
  }
  a.substitute.store(false);
}

uint32_t audio_underruns() { return win32_audio::audio.underruns.load(std::memory_order_relaxed); }

bool audio_substitute() { return win32_audio::audio.substitute.load(std::memory_order_acquire); }

const char* raise_thread_priority() {
  return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) ? "time-critical"
                                                                              : "normal";
}

}  // namespace platform
