// audio_sdl2.cpp -- the SDL2 sound device: 44,100 Hz 16-bit stereo through a pull callback fed
// from the two queued buffers, a play position that allows for the buffering between the
// callback and the speaker, and a substitute device (real-time consumption from the monotonic
// clock, no sound) while there is no device or the device has stopped pulling. Also the audio
// thread's priority.
//
// A sound server starts a stream with a gap: PulseAudio takes the first period at once and
// asks for the next only when its sink wakes, up to 2 s later; a sink resuming from suspend
// does the same. So the device is judged stalled only once it has pulled steadily for a second
// and then stops for longer than any such gap (before it has played steadily, only after a much
// longer silence, so that a device that never starts does not hold the music forever). Nothing
// is lost meanwhile: the position waits with the device. A stall lasts only as long as the
// device stays silent: at its next callback the substitute hands the buffers back.
//
// Threads: audio_queue runs on the engine's audio thread, the consumer on SDL's callback thread
// or the substitute's thread (mode says which; a flag that either only tries to take, never
// waits for, keeps a late callback and a starting substitute apart), the rest on the main
// thread. The queue is a single-producer, single-consumer ring of atomics.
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

#include "platform/audio_ring.h"
#include "platform/platform.h"

namespace platform::sdl2_audio {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kRate = 44100;
constexpr uint32_t kDeviceFrames = 1024;         // SDL's period: about 23 ms
constexpr uint64_t kRegularGapNs = 250000000;    // callbacks this close are a steady run
constexpr uint64_t kSteadyNs = 1000000000;       // a run this long: the device plays steadily
constexpr uint64_t kStallNs = 2500000000;        // then silent this long: stalled
constexpr uint64_t kNeverSteadyNs = 5000000000;  // silent this long before playing steadily
constexpr uint64_t kSubstituteTickNs = 5000000;  // the substitute consumes every 5 ms

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

enum Mode : uint32_t { kDevice, kSubstitute };

struct AudioData {
  bool subsystem = false;  // SDL audio initialised
  SDL_AudioDeviceID device = 0;
  uint32_t device_frames = 0;  // frames SDL holds beyond what we handed over (its period)
  AudioDoneFn on_done = nullptr;
  AudioRing ring;                            // written by audio_queue, read by the consumer
  std::atomic<uint64_t> handed{0};           // consumer: buffer frames handed to the device
  std::atomic<uint64_t> callback_ns{0};      // when the latest callback began
  std::atomic<uint64_t> callback_handed{0};  // handed when it began
  std::atomic<uint64_t> steady_from_ns{0};   // when its run of regular callbacks began
  std::atomic<uint32_t> underruns{0};
  // Callback thread only.
  uint64_t last_callback_ns = 0;
  uint64_t run_from_ns = 0;
  // Which side consumes; the substitute sets it back to kDevice when callbacks come again.
  std::atomic<uint32_t> mode{kDevice};
  std::atomic<uint32_t> callbacks{0};  // callbacks since open (the substitute watches it)
  std::atomic_flag consuming;          // held around consume: one consumer at a time, no wait
  std::atomic<bool> substitute_running{false};
  std::thread substitute_thread;
  // Main thread.
  uint32_t reported = 0;        // the position never goes back
  bool said_no_device = false;  // that line is printed once per program
  bool said_stopped = false;    // the latest line printed says the device stopped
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
  const int16_t* head = nullptr;
  while (done < frames) {
    uint32_t n = a.ring.head(&head);
    if (n == 0) break;
    if (n > frames - done) n = frames - done;
    if (out) std::memcpy(out + 2 * done, head, n * 4);
    done += n;
    if (a.ring.take(n)) a.on_done();
  }
  a.handed.store(a.handed.load(std::memory_order_relaxed) + done, std::memory_order_relaxed);
  return done;
}

// SDL's callback thread: the device wants len bytes.
static void device_callback(void*, Uint8* stream, int len) {
  AudioData& a = audio;
  uint32_t frames = static_cast<uint32_t>(len) / 4;
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  uint64_t now = monotonic_ns();
  if (a.last_callback_ns == 0 || now - a.last_callback_ns > kRegularGapNs) a.run_from_ns = now;
  a.last_callback_ns = now;
  a.callbacks.fetch_add(1, std::memory_order_relaxed);
  if (a.mode.load(std::memory_order_acquire) == kSubstitute ||
      a.consuming.test_and_set(std::memory_order_acquire)) {
    std::memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  a.callback_handed.store(a.handed.load(std::memory_order_relaxed), std::memory_order_relaxed);
  a.steady_from_ns.store(a.run_from_ns, std::memory_order_relaxed);
  a.callback_ns.store(now, std::memory_order_release);
  uint32_t got = consume(out, frames);
  if (got < frames) {
    std::memset(out + 2 * got, 0, (frames - got) * 4);
    if (a.ring.queued.load(std::memory_order_relaxed) != 0)
      a.underruns.fetch_add(1, std::memory_order_relaxed);
  }
  a.consuming.clear(std::memory_order_release);
}

// The substitute's thread: consumes at 44,100 frames a second of monotonic time until the
// device calls back again (then hands the buffers back and ends) or the device closes. Time
// during which nothing was queued is not made up later.
static void substitute_main() {
  AudioData& a = audio;
  uint64_t base_ns = monotonic_ns();
  uint64_t base_handed = a.handed.load(std::memory_order_relaxed);
  uint32_t callbacks = a.callbacks.load(std::memory_order_relaxed);
  while (a.substitute_running.load(std::memory_order_acquire)) {
    timespec ts{0, static_cast<long>(kSubstituteTickNs)};
    nanosleep(&ts, nullptr);
    uint64_t now = monotonic_ns();
    if (a.callbacks.load(std::memory_order_relaxed) != callbacks) {
      // The device plays again: its position goes on from what the substitute took.
      a.callback_handed.store(a.handed.load(std::memory_order_relaxed), std::memory_order_relaxed);
      a.steady_from_ns.store(now, std::memory_order_relaxed);
      a.callback_ns.store(now, std::memory_order_relaxed);
      a.mode.store(kDevice, std::memory_order_release);
      return;
    }
    uint64_t due = base_handed + (now - base_ns) * kRate / 1000000000ull;
    uint64_t handed = a.handed.load(std::memory_order_relaxed);
    if (due > handed && !a.consuming.test_and_set(std::memory_order_acquire)) {
      uint32_t want = static_cast<uint32_t>(due - handed);
      if (consume(nullptr, want) < want) {
        base_ns = now;
        base_handed = a.handed.load(std::memory_order_relaxed);
      }
      a.consuming.clear(std::memory_order_release);
    }
  }
}

// Main thread: switches to the substitute device, after a line on stderr that says why (none
// when why is nullptr).
static void start_substitute(const char* why) {
  AudioData& a = audio;
  if (a.substitute_thread.joinable()) a.substitute_thread.join();  // it handed back: it ends
  if (why) std::fprintf(stderr, "zentrovia: %s; the music runs silently in time\n", why);
  a.mode.store(kSubstitute, std::memory_order_release);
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
  a.ring.reset();
  a.handed.store(0);
  a.callback_handed.store(0);
  a.callback_ns.store(monotonic_ns());
  a.steady_from_ns.store(a.callback_ns.load());
  a.last_callback_ns = 0;
  a.underruns.store(0);
  a.callbacks.store(0);
  a.reported = 0;
  a.mode.store(kDevice);

  if (!a.subsystem) {
    quiet_alsa();
    SDL_SetHint(SDL_HINT_APP_NAME, "Zentrovia++");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zentrovia++");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Zentrovia++ music");
    a.subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  char why[160];
  if (!a.subsystem) {
    std::snprintf(why, sizeof why, "no sound (%s)", SDL_GetError());
    start_substitute(a.said_no_device ? nullptr : why);
    a.said_no_device = true;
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
    std::snprintf(why, sizeof why, "no sound device (%s)", SDL_GetError());
    start_substitute(a.said_no_device ? nullptr : why);
    a.said_no_device = true;
    return true;
  }
  a.device_frames = have.samples;
  SDL_PauseAudioDevice(a.device, 0);
  return true;
}

// Audio thread.
void audio_queue(const int16_t* frames, uint32_t frame_count) {
  sdl2_audio::audio.ring.push(frames, frame_count);
}

// Frames heard: handed out at the latest callback, less SDL's period, plus the time since; the
// substitute's count while it plays. Judges the device stalled, and says when it plays again.
// Against a null sink's recorded monitor the pictures this position sets off come within 10 ms
// of their sound on PulseAudio and on PipeWire's PulseAudio server (the window sound test): a
// server's own buffer stands in for the device's second period.
uint32_t audio_frames_played() {
  using namespace sdl2_audio;
  AudioData& a = audio;
  platform::clock_ns();  // lets the backend service the window during waits on the music
  uint64_t now = monotonic_ns();
  if (a.mode.load(std::memory_order_acquire) == kSubstitute) {
    uint64_t handed = a.handed.load(std::memory_order_relaxed);
    if (handed > a.reported) a.reported = static_cast<uint32_t>(handed);
    return a.reported;
  }
  if (a.device == 0) return 0;
  if (a.said_stopped) {
    std::fprintf(stderr, "zentrovia: the sound device plays again\n");
    a.said_stopped = false;
  }
  uint64_t since = a.callback_ns.load(std::memory_order_acquire);
  uint64_t at_callback = a.callback_handed.load(std::memory_order_relaxed);
  bool steady = since - a.steady_from_ns.load(std::memory_order_relaxed) >= kSteadyNs;
  uint64_t elapsed = now > since ? now - since : 0;
  if (elapsed > (steady ? kStallNs : kNeverSteadyNs) &&
      a.ring.queued.load(std::memory_order_relaxed) != 0) {
    start_substitute("the sound device stopped playing");
    a.said_stopped = true;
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
  a.mode.store(kDevice);
}

// Callbacks that found no queued frames since the first buffer.
uint32_t audio_underruns() { return sdl2_audio::audio.underruns.load(std::memory_order_relaxed); }

// Whether the substitute device plays.
bool audio_substitute() {
  return sdl2_audio::audio.mode.load(std::memory_order_acquire) == sdl2_audio::kSubstitute;
}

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
