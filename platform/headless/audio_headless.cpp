// audio_headless.cpp -- the virtual sound device: plays the queued buffers in lock-step with the
// virtual clock and hands every played frame to the audio sink (silence while nothing plays),
// gap-free from virtual time 0, so that sample frame 630 k lines up with video frame k.
//
// Determinism: the device consumes buffers only inside audio_advance (main thread). Whenever it
// finishes one it calls on_done and then waits until the buffer's refill has been queued, and it
// waits for the first two buffers likewise; so the engine's audio thread is parked on its
// semaphore whenever main-thread code runs, and every run is bit-identical.
// The contract this relies on: after audio_open, two buffers are queued, and then exactly one
// per on_done until audio_close (the music engine's audio thread does this).
#include <atomic>

#include "platform/atomic_wait.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/platform.h"

namespace platform::headless {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kSlots = 4;  // queue ring; at most two buffers are ever queued

struct QueuedBuffer {
  const int16_t* frames;
  uint32_t count;
};

struct AudioData {
  AudioSink sink = nullptr;
  bool available = true;
  uint64_t frames_emitted = 0;  // frames given to the sink since virtual time 0
  // The device (open between audio_open and audio_close).
  bool open = false;
  AudioDoneFn on_done = nullptr;
  QueuedBuffer slots[kSlots] = {};
  std::atomic<uint32_t> queued{0};  // buffers queued since open (written by the audio thread)
  uint32_t done = 0;                // buffers finished since open
  uint32_t head_played = 0;         // frames of the current buffer already played
  std::atomic<uint32_t> played{0};  // frames played since open
};
static AudioData audio_data;

// ---------------------------------------------------------------------------------------------
// The virtual device (main thread)
// ---------------------------------------------------------------------------------------------

// Where played frames go (the capture tool's WAV writer, tests).
void set_audio_sink(AudioSink sink) { audio_data.sink = sink; }
// Whether audio_open succeeds.
void set_audio_available(bool available) { audio_data.available = available; }

// Back to virtual time 0, no device.
void reset_audio() {
  AudioData& a = audio_data;
  a.frames_emitted = 0;
  a.open = false;
  a.sink = nullptr;
  a.available = true;
}

// Waits until the audio thread has queued the refill of every finished buffer.
static void wait_for_refills() {
  AudioData& a = audio_data;
  for (uint32_t q; (q = a.queued.load(std::memory_order_acquire)) < a.done + 2;)
    platform::wait_while_equal(a.queued, q);
}

// Plays the frames due by now_ns: buffers while open, else silence.
void audio_advance(uint64_t now_ns) {
  AudioData& a = audio_data;
  // Frames that begin before now: video frame k (at floor(k x 10^9 / 70) ns) meets frame 630 k.
  uint64_t due = (now_ns * 44100 + 999999999ull) / 1000000000ull;
  static const int16_t silence[2 * 1024] = {};
  if (a.open) wait_for_refills();  // even with no frame due: the audio thread parks first
  while (a.frames_emitted < due) {
    uint64_t want = due - a.frames_emitted;
    if (!a.open) {
      uint32_t n = static_cast<uint32_t>(want > 1024 ? 1024 : want);
      if (a.sink) a.sink(silence, n);
      a.frames_emitted += n;
      continue;
    }
    wait_for_refills();
    const QueuedBuffer& b = a.slots[a.done % kSlots];
    uint32_t left = b.count - a.head_played;
    uint32_t n = static_cast<uint32_t>(want < left ? want : left);
    if (a.sink) a.sink(b.frames + 2 * a.head_played, n);
    a.head_played += n;
    a.frames_emitted += n;
    a.played.store(a.played.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    if (a.head_played == b.count) {
      a.head_played = 0;
      a.done++;
      a.on_done();
    }
  }
}

}  // namespace platform::headless

namespace platform {

// Opens the virtual device: position 0, nothing queued.
bool audio_open(AudioDoneFn on_done) {
  headless::AudioData& a = headless::audio_data;
  if (!a.available) return false;
  a.open = true;
  a.on_done = on_done;
  a.queued.store(0, std::memory_order_relaxed);
  a.done = 0;
  a.head_played = 0;
  a.played.store(0, std::memory_order_relaxed);
  return true;
}

// Audio thread: the slot is written before the count that publishes it.
void audio_queue(const int16_t* frames, uint32_t frame_count) {
  headless::AudioData& a = headless::audio_data;
  uint32_t q = a.queued.load(std::memory_order_relaxed);
  a.slots[q % headless::kSlots] = {frames, frame_count};
  a.queued.store(q + 1, std::memory_order_release);
  platform::wake_all(a.queued);
}

// On the main thread the clock is read first, so that a part spinning on the music lets virtual
// time (and with it the device) move on.
uint32_t audio_frames_played() {
  platform::clock_ns();
  return headless::audio_data.played.load(std::memory_order_relaxed);
}

// Closes it; queued buffers are dropped.
void audio_close() { headless::audio_data.open = false; }

// The virtual device never starves: it waits for every refill.
uint32_t audio_underruns() { return 0; }
bool audio_substitute() { return false; }

// The virtual device needs no priority.
const char* raise_thread_priority() { return "normal (headless)"; }

}  // namespace platform
