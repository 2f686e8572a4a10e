// output.cpp -- song start and stop, the audio thread that keeps two 4,096-frame buffers queued
// on the platform device (ticking the player and mixing), and the play-position history.
#include <algorithm>
#include <semaphore>
#include <thread>

#include "music/music.h"
#include "music/music_internal.h"
#include "platform/platform.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

PositionHistory history;
AudioOutput output;

// Released once per finished buffer by the device; the audio thread's only wait.
static std::counting_semaphore<64> free_buffers{0};
static std::thread audio_thread;

// ---------------------------------------------------------------------------------------------
// History (written on the audio thread)
// ---------------------------------------------------------------------------------------------

// One field of a record, stored or loaded atomically in place (relaxed). The compiler's atomic
// builtins, not std::atomic_ref: every standard library this builds with has them (libc++ 14,
// the browser build's, has no atomic_ref).
template <class T>
static void store_field(T& field, T value) {
  __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}
template <class T>
static T load_field(const T& field) {
  return __atomic_load_n(&field, __ATOMIC_RELAXED);
}

// Writes the player's position at frames_mixed over the oldest record once full.
void record_position() {
  PositionHistory& h = history;
  uint16_t count = h.count.load(std::memory_order_relaxed);
  uint16_t oldest = h.oldest.load(std::memory_order_relaxed);
  uint32_t slot;
  if (count < kHistorySize) {
    slot = (oldest + count) % kHistorySize;
  } else {
    slot = oldest;
  }
  PositionRecord& e = h.entries[slot];
  store_field(e.frame, output.frames_mixed.load(std::memory_order_relaxed));
  store_field(e.row, static_cast<uint8_t>(player.row));
  store_field(e.order, static_cast<uint8_t>(player.order_position));
  store_field(e.ticks, player.tick_count);
  if (count < kHistorySize)
    h.count.store(count + 1, std::memory_order_release);
  else
    h.oldest.store((oldest + 1) % kHistorySize, std::memory_order_release);
}

// Empties the ring.
void clear_history() {
  history.clears.fetch_add(1, std::memory_order_release);
  history.count.store(0, std::memory_order_release);
  history.oldest.store(0, std::memory_order_release);
}

// Reads record j (0 = oldest) field by field.
PositionRecord history_record(uint32_t oldest, uint32_t j) {
  PositionRecord& e = history.entries[(oldest + j) % kHistorySize];
  PositionRecord r;
  r.frame = load_field(e.frame);
  r.row = load_field(e.row);
  r.order = load_field(e.order);
  r.ticks = load_field(e.ticks);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The fill loop (audio thread)
// ---------------------------------------------------------------------------------------------

// Ticks the player whenever a tick's frames are mixed, and mixes in between.
void render_frames(int16_t* out, uint32_t frames) {
  AudioOutput& o = output;
  uint32_t remaining = frames;
  while (remaining > 0) {
    bool muted = o.muted.load(std::memory_order_relaxed);
    uint32_t mixed = o.frames_mixed.load(std::memory_order_relaxed);
    if (mixed == 0 && !muted) record_position();
    if (o.frames_left_in_tick == 0) {
      if (!muted) {
        player_tick();
        record_position();
      }
      o.frames_left_in_tick = player.samples_per_tick;
      if (o.frames_left_in_tick == 0) {
        // No song loaded yet: the rest is silence, at once.
        std::fill(out, out + 2 * remaining, int16_t{0});
        o.frames_mixed.store(mixed + remaining, std::memory_order_relaxed);
        return;
      }
    }
    uint32_t m = remaining < o.frames_left_in_tick ? remaining : o.frames_left_in_tick;
    mix(out, m);
    o.frames_mixed.store(mixed + m, std::memory_order_relaxed);
    o.frames_left_in_tick -= m;
    remaining -= m;
    out += 2 * m;
  }
}

// The device finished a buffer (any thread).
static void on_buffer_done() { free_buffers.release(); }

// Fills and queues the buffers in turn until running is cleared.
static void audio_thread_main() {
  AudioOutput& o = output;
  o.priority.store(platform::raise_thread_priority(), std::memory_order_relaxed);
  while (o.running.load(std::memory_order_acquire)) {
    int16_t* buffer = o.buffers[o.buffer_index];
    render_frames(buffer, kBufferFrames);
    platform::audio_queue(buffer, kBufferFrames);
    o.buffer_index ^= 1;
    free_buffers.acquire();
  }
}

// ---------------------------------------------------------------------------------------------
// Start and stop (main thread)
// ---------------------------------------------------------------------------------------------

// Takes every pending release back: the semaphore starts each song at 0.
static void drain_free_buffers() {
  while (free_buffers.try_acquire()) {
  }
}

// Ends the audio thread (handshake: clear running, release, join), then closes the device.
static void stop_output() {
  AudioOutput& o = output;
  o.running.store(false, std::memory_order_release);
  free_buffers.release();
  if (audio_thread.joinable()) audio_thread.join();
  if (o.device_open) platform::audio_close();
  o.device_open = false;
  drain_free_buffers();
}

// Stops output, then releases the song and empties the history.
void stop_music() {
  stop_output();
  free_song();
  clear_history();
}

// The song start shared by the device path and the offline one: silent, loaded, unmuted.
static bool prepare_song(const uint8_t* image, int32_t size, int start_order) {
  AudioOutput& o = output;
  stop_music();
  o.muted.store(true, std::memory_order_relaxed);
  clear_channels();
  reset_mixer();
  o.frames_left_in_tick = 0;
  o.buffer_index = 0;
  o.frames_mixed.store(0, std::memory_order_relaxed);
  std::fill(&o.buffers[0][0], &o.buffers[0][0] + 2 * 2 * kBufferFrames, int16_t{0});
  // The loader runs before the thread exists, so the first buffer already holds the song.
  if (!load_song(image, size, start_order)) {
    stop_music();
    return false;
  }
  mixer.seed = 0x12345000u;
  mixer.previous_left = mixer.previous_right = 0;
  return true;
}

// Loads and unmutes without device or thread.
bool start_song_offline(const uint8_t* image, int32_t size, int start_order) {
  if (!prepare_song(image, size, start_order)) return false;
  output.muted.store(false, std::memory_order_relaxed);
  return true;
}

// Loads the song, opens the device and starts the audio thread.
bool start_song(const uint8_t* image, int32_t size, int start_order) {
  AudioOutput& o = output;
  if (!prepare_song(image, size, start_order)) return false;
  if (!platform::audio_open(on_buffer_done)) {
    stop_music();
    return false;
  }
  o.device_open = true;
  drain_free_buffers();
  free_buffers.release();  // initial count 1: both buffers are filled at once
  o.muted.store(false, std::memory_order_relaxed);
  o.running.store(true, std::memory_order_release);
  audio_thread = std::thread(audio_thread_main);
  return true;
}

}  // namespace music
