// audio_web.cpp -- the browser's sound device: an AudioWorklet (web/index.html) plays the two
// queued buffers straight from shared memory at 44,100 Hz and counts what it took; a service
// thread of this backend turns every buffer the worklet finished into on_done. The play
// position is what the worklet consumed, less the frames still between it and the loudspeaker.
// Without an audio context (the page could not make one) the service thread consumes in real
// time instead, silently; in the virtual clock the capture tool's virtual device plays.
//
// Threads: audio_queue runs on the engine's audio thread, the worklet on the page's audio
// thread, on_done on the service thread, the rest on the demo thread. The ring is single
// producer, single consumer, in atomics; the lock below is taken only by the demo thread and
// the service thread (never by the audio thread), so that no on_done of a closed device
// reaches the next song.
#include <emscripten/threading.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace platform::web {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr double kIdleWaitMs = 50;       // the service thread looks again at least this often
constexpr double kSubstituteTickMs = 5;  // the substitute consumes every 5 ms
constexpr double kCloseAnswerMs = 200;   // longest wait for the worklet to stop at a close
constexpr uint64_t kFirstSoundNs = 300'000'000;  // longest hold for a new song's first sound

struct AudioData {
  std::mutex lock;  // open, close and every on_done
  AudioDoneFn on_done = nullptr;
  uint32_t reported = 0;  // buffers handed to on_done since open (service thread)
  uint32_t position = 0;  // the position last reported: it never goes back (demo thread)
  std::thread service;
  std::atomic<bool> stopping{false};
  // The substitute's consumer (service thread). It takes over at the first look that finds the
  // page's substitute flag set: at the open, or later when the audio context stopped running
  // (then at most the worklet's part of one buffer is counted twice, once).
  bool substituting = false;
  uint64_t substitute_base_ns = 0;
  uint64_t substitute_base = 0;
  uint32_t substitute_head = 0;  // frames of the head buffer consumed
  // Set by an open with a running context: the demo thread holds until the song is heard.
  bool awaiting_first_sound = false;
};
static AudioData audio;

static uint32_t load(const uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }
static void store(uint32_t& word, uint32_t v) { __atomic_store_n(&word, v, __ATOMIC_RELEASE); }

// ---------------------------------------------------------------------------------------------
// The service thread
// ---------------------------------------------------------------------------------------------

// The substitute: consumes the queued buffers at 44,100 frames a second of real time, as the
// worklet would; time during which nothing was queued is not made up later.
static void substitute_consume() {
  Shared& s = shared;
  AudioData& a = audio;
  uint64_t now = raw_clock_ns();
  if (!a.substituting) {
    a.substituting = true;
    a.substitute_base_ns = now;
    a.substitute_base = load(s.consumed);
  }
  uint64_t due = a.substitute_base + (now - a.substitute_base_ns) * kRate / 1'000'000'000ull;
  uint64_t taken = load(s.consumed);
  while (taken < due) {
    uint32_t finished = load(s.finished);
    if (load(s.queued) == finished) {  // starved: start counting afresh
      a.substitute_base_ns = now;
      a.substitute_base = taken;
      break;
    }
    uint32_t left = load(s.slot_frames[finished % kAudioSlots]) - a.substitute_head;
    uint32_t n = due - taken < left ? static_cast<uint32_t>(due - taken) : left;
    a.substitute_head += n;
    taken += n;
    store(s.consumed, static_cast<uint32_t>(taken));
    if (a.substitute_head == load(s.slot_frames[finished % kAudioSlots])) {
      a.substitute_head = 0;
      store(s.finished, finished + 1);
    }
  }
}

// Hands every finished buffer to on_done; waits on the finished count between them.
static void service_main() {
  Shared& s = shared;
  AudioData& a = audio;
  while (!a.stopping.load(std::memory_order_acquire)) {
    uint32_t finished = load(s.finished);
    {
      std::lock_guard<std::mutex> hold(a.lock);
      if (load(s.audio_open) && load(s.substitute)) substitute_consume();
      finished = load(s.finished);
      if (load(s.audio_open) && a.reported != finished) {
        a.reported++;
        a.on_done();
        continue;
      }
    }
    if (load(s.audio_open) && load(s.substitute))
      block_ms(kSubstituteTickMs);
    else
      emscripten_futex_wait(&s.finished, finished, kIdleWaitMs);  // the worklet notifies
  }
}

// A song opened on a running context reaches the loudspeaker only after the browser's output
// latency. The demo thread holds (at its next clock read) until the song's first frame is
// heard, so that a part counting frames from the song's start counts them with the sound, as
// on a device without latency.
void hold_for_first_sound() {
  Shared& s = shared;
  AudioData& a = audio;
  if (!a.awaiting_first_sound || !on_demo_thread()) return;
  a.awaiting_first_sound = false;
  for (uint64_t start = raw_clock_ns(); raw_clock_ns() - start < kFirstSoundNs;) {
    if (!load(s.audio_open) || load(s.substitute) || !load(s.audio_running)) return;
    if (load(s.consumed) > load(s.latency_frames)) return;
    block_ms(0.25);
  }
}

void start_audio_service() {
  audio.stopping.store(false);
  audio.service = std::thread(service_main);
}

void stop_audio_service() {
  AudioData& a = audio;
  if (!a.service.joinable()) return;
  a.stopping.store(true, std::memory_order_release);
  emscripten_futex_wake(&shared.finished, 1);
  a.service.join();
}

}  // namespace platform::web

namespace platform {

// Opens the device: counts from 0, a new generation for the worklet. Always true: without an
// audio context the substitute plays.
bool audio_open(AudioDoneFn on_done) {
  using namespace web;
  if (shared.virtual_clock) return platform_virtual::audio_open(on_done);
  Shared& s = shared;
  AudioData& a = audio;
  audio_close();
  std::lock_guard<std::mutex> hold(a.lock);
  a.on_done = on_done;
  a.reported = 0;
  a.position = 0;
  a.substituting = false;
  a.substitute_head = 0;
  store(s.queued, 0);
  store(s.finished, 0);
  store(s.consumed, 0);
  store(s.underruns, 0);
  store(s.audio_generation, load(s.audio_generation) + 1);
  store(s.audio_open, 1);
  a.awaiting_first_sound = load(s.audio_running) && !load(s.substitute);
  return true;
}

// Audio thread: the slot is written before the count that publishes it.
void audio_queue(const int16_t* frames, uint32_t frame_count) {
  using namespace web;
  if (shared.virtual_clock) return platform_virtual::audio_queue(frames, frame_count);
  Shared& s = shared;
  uint32_t q = __atomic_load_n(&s.queued, __ATOMIC_RELAXED);
  store(s.slot_address[q % kAudioSlots],
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(frames)));
  store(s.slot_frames[q % kAudioSlots], frame_count);
  store(s.queued, q + 1);
}

// Frames heard: what the worklet took, less the frames still on their way out.
uint32_t audio_frames_played() {
  using namespace web;
  if (shared.virtual_clock) return platform_virtual::audio_frames_played();
  Shared& s = shared;
  AudioData& a = audio;
  service_events_if_due(raw_clock_ns());
  uint32_t taken = load(s.consumed);
  uint32_t latency = load(s.substitute) ? 0 : load(s.latency_frames);
  uint32_t played = taken > latency ? taken - latency : 0;
  if (played > a.position) a.position = played;
  return a.position;
}

// Closes the device: the worklet stops taking frames and answers, and no on_done follows.
void audio_close() {
  using namespace web;
  if (shared.virtual_clock) return platform_virtual::audio_close();
  Shared& s = shared;
  AudioData& a = audio;
  std::lock_guard<std::mutex> hold(a.lock);
  if (!load(s.audio_open)) return;
  uint32_t generation = load(s.audio_generation) + 1;
  store(s.audio_generation, generation);
  store(s.audio_open, 0);
  // A running worklet may be inside one render quantum still: wait for its answer.
  for (double waited = 0; load(s.audio_running) && !load(s.substitute) &&
                          load(s.audio_acknowledged) != generation && waited < kCloseAnswerMs;
       waited += 1)
    block_ms(1);
}

// Render quanta since the first buffer that found too few frames queued.
uint32_t audio_underruns() { return __atomic_load_n(&web::shared.underruns, __ATOMIC_ACQUIRE); }
bool audio_substitute() { return __atomic_load_n(&web::shared.substitute, __ATOMIC_ACQUIRE) != 0; }

// Browsers give workers no priorities.
const char* raise_thread_priority() { return "normal (browser worker)"; }

}  // namespace platform
