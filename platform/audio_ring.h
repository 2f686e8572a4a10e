// audio_ring.h -- the queue of buffers between the music engine's audio thread and a backend's
// sound device, shared by the native backends: the engine queues each buffer with push (the
// backend's audio_queue), the device takes frames from the head and reports every buffer it
// finishes. One producer and one consumer at a time, atomics only: no lock, no allocation, so
// both sides may run on threads that must never wait.
#pragma once
#include <atomic>
#include <cstdint>

namespace platform {

struct AudioRing {
  static constexpr uint32_t kSlots = 4;  // at most two buffers are ever queued
  struct Buffer {
    const int16_t* frames;
    uint32_t count;
  };
  Buffer slots[kSlots] = {};
  std::atomic<uint32_t> queued{0};  // buffers queued since reset (written by the producer)
  uint32_t finished = 0;            // consumer: buffers finished since reset
  uint32_t head_taken = 0;          // consumer: frames of the head buffer already taken

  // Empties the ring; neither side may run meanwhile.
  void reset() {
    queued.store(0, std::memory_order_relaxed);
    finished = 0;
    head_taken = 0;
  }

  // Producer: the slot is written before the count that publishes it.
  void push(const int16_t* frames, uint32_t count) {
    uint32_t q = queued.load(std::memory_order_relaxed);
    slots[q % kSlots] = {frames, count};
    queued.store(q + 1, std::memory_order_release);
  }

  // Consumer: the head buffer's frames not yet taken (stereo pairs from *frames on), or 0 when
  // nothing is queued.
  uint32_t head(const int16_t** frames) const {
    if (queued.load(std::memory_order_acquire) == finished) return 0;
    const Buffer& b = slots[finished % kSlots];
    *frames = b.frames + 2 * head_taken;
    return b.count - head_taken;
  }

  // Consumer: takes n of the head's frames (at most what head gave). True when that finished
  // the buffer: the caller then reports it done, and its memory goes back to the producer.
  bool take(uint32_t n) {
    head_taken += n;
    if (head_taken < slots[finished % kSlots].count) return false;
    head_taken = 0;
    finished++;
    return true;
  }
};

}  // namespace platform
