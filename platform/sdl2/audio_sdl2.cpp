// audio_sdl2.cpp -- the SDL2 sound device: 44,100 Hz 16-bit stereo through a pull callback fed
// from the two queued buffers, a play position that allows for SDL's own buffering, and a
// substitute device (real-time consumption from the monotonic clock, no sound) when there is no
// device or the device stops pulling. Also the audio thread's priority.
//
// Threads: audio_queue runs on the engine's audio thread, the consumer on SDL's callback thread
// (or the substitute's thread), the rest on the main thread. The queue is a single-producer,
// single-consumer ring of atomics: no lock on the audio path.
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/platform.h"

namespace platform::sdl2_audio {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSlots = 4;                   // at most two buffers are ever queued
constexpr uint32_t kDeviceFrames = 1024;         // SDL's period: about 23 ms
constexpr uint64_t kStallNs = 750000000;         // no callback for this long: a stalled device
constexpr uint64_t kSubstituteTickNs = 5000000;  // the substitute consumes every 5 ms

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct QueuedBuffer {
  const int16_t* frames;
  uint32_t count;
};

struct AudioData {
  bool subsystem = false;  // SDL audio initialised
  SDL_AudioDeviceID device = 0;
  uint32_t device_frames = 0;  // frames SDL holds beyond what we handed over (its period)
  AudioDoneFn on_done = nullptr;
  // The ring: written by audio_queue, read by the consumer.
  QueuedBuffer slots[kSlots] = {};
  std::atomic<uint32_t> queued{0};
  std::atomic<uint32_t> finished{0};
  uint32_t head_used = 0;                    // consumer: frames of the head buffer handed out
  std::atomic<uint64_t> handed{0};           // consumer: buffer frames handed to the device
  std::atomic<uint64_t> callback_ns{0};      // when the latest callback began
  std::atomic<uint64_t> callback_handed{0};  // handed when it began
  std::atomic<uint32_t> underruns{0};
  uint32_t reported = 0;  // main thread: the position never goes back
  // The substitute device.
  std::atomic<bool> substitute{false};
  std::atomic<bool> substitute_running{false};
  std::thread substitute_thread;
  bool said_substitute = false;  // the stderr line is printed once per program
};
static AudioData audio;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// Monotonic nanoseconds straight from the OS, for any thread.
static uint64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Hands up to frames frames of the queued buffers to out (nullptr: only counts them), calling
// on_done for every buffer finished. Returns the frames handed; the rest is missing.
static uint32_t consume(int16_t* out, uint32_t frames) {
  AudioData& a = audio;
  uint32_t done = 0;
  while (done < frames) {
    uint32_t finished = a.finished.load(std::memory_order_relaxed);
    if (a.queued.load(std::memory_order_acquire) == finished) break;
    const QueuedBuffer& b = a.slots[finished % kSlots];
    uint32_t n = b.count - a.head_used;
    if (n > frames - done) n = frames - done;
    if (out) std::memcpy(out + 2 * done, b.frames + 2 * a.head_used, n * 4);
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

// SDL's callback thread: the device wants len bytes.
static void device_callback(void*, Uint8* stream, int len) {
  AudioData& a = audio;
  uint32_t frames = static_cast<uint32_t>(len) / 4;
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  if (a.substitute.load(std::memory_order_acquire)) {
    std::memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  a.callback_handed.store(a.handed.load(std::memory_order_relaxed), std::memory_order_relaxed);
  a.callback_ns.store(monotonic_ns(), std::memory_order_release);
  uint32_t got = consume(out, frames);
  if (got < frames) {
    std::memset(out + 2 * got, 0, (frames - got) * 4);
    if (a.queued.load(std::memory_order_relaxed) != 0)
      a.underruns.fetch_add(1, std::memory_order_relaxed);
  }
}

// The substitute's thread: consumes at 44,100 frames a second of monotonic time. Time during
// which nothing was queued is not made up later.
static void substitute_main() {
  AudioData& a = audio;
  uint64_t base_ns = monotonic_ns();
  uint64_t base_handed = a.handed.load(std::memory_order_relaxed);
  while (a.substitute_running.load(std::memory_order_acquire)) {
    timespec ts{0, static_cast<long>(kSubstituteTickNs)};
    nanosleep(&ts, nullptr);
    uint64_t now = monotonic_ns();
    uint64_t due = base_handed + (now - base_ns) * kRate / 1000000000ull;
    uint64_t handed = a.handed.load(std::memory_order_relaxed);
    if (due > handed) {
      uint32_t want = static_cast<uint32_t>(due - handed);
      if (consume(nullptr, want) < want) {
        base_ns = now;
        base_handed = a.handed.load(std::memory_order_relaxed);
      }
    }
  }
}

// Switches to the substitute device; why goes into the one stderr line.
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

}  // namespace platform::sdl2_audio

namespace platform {

// ---------------------------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------------------------

// ALSA reports every step of its failed configuration on stderr when there is no sound card,
// before our own one line says the same. Its messages go to a handler that can be replaced:
// the library is the one SDL loads, so a silent handler set here holds for SDL's use of it.
static void silent_alsa_error(const char*, int, const char*, int, const char*, ...) {}
static void quiet_alsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(silent_alsa_error);
}

// Opens SDL's default device, or the substitute when there is none. Always true.
bool audio_open(AudioDoneFn on_done) {
  using namespace sdl2_audio;
  AudioData& a = audio;
  audio_close();
  a.on_done = on_done;
  a.queued.store(0);
  a.finished.store(0);
  a.head_used = 0;
  a.handed.store(0);
  a.callback_handed.store(0);
  a.callback_ns.store(monotonic_ns());
  a.underruns.store(0);
  a.reported = 0;
  a.substitute.store(false);

  if (!a.subsystem) {
    quiet_alsa();
    SDL_SetHint(SDL_HINT_APP_NAME, "Zentrovia++");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zentrovia++");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Zentrovia++ music");
    a.subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!a.subsystem) {
    char why[160];
    std::snprintf(why, sizeof why, "no sound (%s)", SDL_GetError());
    start_substitute(why);
    return true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = static_cast<int>(kRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = device_callback;
  a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (a.device == 0) {
    char why[160];
    std::snprintf(why, sizeof why, "no sound device (%s)", SDL_GetError());
    start_substitute(why);
    return true;
  }
  a.device_frames = have.samples;
  SDL_PauseAudioDevice(a.device, 0);
  return true;
}

// Audio thread: the slot is written before the count that publishes it.
void audio_queue(const int16_t* frames, uint32_t frame_count) {
  sdl2_audio::AudioData& a = sdl2_audio::audio;
  uint32_t q = a.queued.load(std::memory_order_relaxed);
  a.slots[q % sdl2_audio::kSlots] = {frames, frame_count};
  a.queued.store(q + 1, std::memory_order_release);
}

// Frames heard: handed out at the latest callback, less SDL's period, plus the time since.
uint32_t audio_frames_played() {
  using namespace sdl2_audio;
  AudioData& a = audio;
  platform::clock_ns();  // lets the backend service the window during waits on the music
  uint64_t now = monotonic_ns();
  if (a.substitute.load(std::memory_order_acquire))
    return static_cast<uint32_t>(a.handed.load(std::memory_order_relaxed));
  if (a.device == 0) return 0;
  uint64_t since = a.callback_ns.load(std::memory_order_acquire);
  uint64_t at_callback = a.callback_handed.load(std::memory_order_relaxed);
  uint64_t elapsed = now > since ? now - since : 0;
  if (elapsed > kStallNs && a.queued.load(std::memory_order_relaxed) != 0) {
    start_substitute("the sound device stopped playing");
    return a.reported;
  }
  // At a callback, the frames handed before it still wait behind SDL's own period; from then
  // on they play at the device rate, at most up to what was handed.
  uint64_t played = at_callback + elapsed * kRate / 1000000000ull;
  played = played > a.device_frames ? played - a.device_frames : 0;
  if (played > at_callback) played = at_callback;
  if (played > a.reported) a.reported = static_cast<uint32_t>(played);
  return a.reported;
}

// Closes the SDL device (after its callback has returned) and ends the substitute.
void audio_close() {
  using namespace sdl2_audio;
  AudioData& a = audio;
  if (a.device) {
    SDL_CloseAudioDevice(a.device);  // returns once the callback has finished
    a.device = 0;
  }
  if (a.substitute_thread.joinable()) {
    a.substitute_running.store(false, std::memory_order_release);
    a.substitute_thread.join();
  }
  a.substitute.store(false);
}

// Callbacks that found no queued frames since the first buffer.
uint32_t audio_underruns() { return sdl2_audio::audio.underruns.load(std::memory_order_relaxed); }

// Whether the substitute device plays.
bool audio_substitute() { return sdl2_audio::audio.substitute.load(std::memory_order_acquire); }

// ---------------------------------------------------------------------------------------------
// Thread priority
// ---------------------------------------------------------------------------------------------

// A real-time policy if granted, else the lowest nice value granted.
const char* raise_thread_priority() {
  static char granted[48];  // only audio threads write it, one at a time
  for (int policy : {SCHED_FIFO, SCHED_RR}) {
    sched_param p{};
    p.sched_priority = sched_get_priority_min(policy) + 9;
    if (pthread_setschedparam(pthread_self(), policy, &p) == 0) {
      std::snprintf(granted, sizeof granted, "realtime (%s %d)",
                    policy == SCHED_FIFO ? "SCHED_FIFO" : "SCHED_RR", p.sched_priority);
      return granted;
    }
  }
  pid_t tid = static_cast<pid_t>(gettid());
  for (int nice = -20; nice < 0; nice++) {
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0) {
      std::snprintf(granted, sizeof granted, "nice %d", nice);
      return granted;
    }
  }
  return "normal";
}

}  // namespace platform
