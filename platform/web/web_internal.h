// web_internal.h -- seams between the browser backend's own files, and the one block of shared
// memory through which the program's threads and the page's JavaScript (web/index.html) meet:
// events and the canvas size come in, finished frames go out, and the AudioWorklet plays the
// queued buffers from it.
//
// Threads: main() and everything the host runs are on a worker thread (the demo thread); the
// music's audio thread and the backend's audio service thread are workers too; the page's own
// thread only draws and plays. No lock is shared with the page: every field below is one
// 32-bit word, read and written with atomics (Atomics.load/store in JavaScript).
//
// LOUD NOTE: the page addresses these fields by their word index (the table `W` in
// web/index.html). web_shared.cpp checks the indices with static_asserts; change both together.
#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "present/presenter.h"

namespace platform::web {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kMagic = 0x5a56574bu;  // "KWVZ": the page checks it before it reads on
using present::kImageHeight;              // frames are the presenter's 640x400 picture
using present::kImageWidth;
constexpr int kEventRing = 16;
constexpr int kFrameSlots = 3;       // triple buffer: the demo writes one while the page shows one
constexpr uint32_t kFrameFresh = 4;  // frame_state: bit 2 set = a slot the page has not taken
constexpr uint32_t kAudioSlots = 4;  // at most two buffers are ever queued
constexpr uint32_t kRate = 44100;

// ---------------------------------------------------------------------------------------------
// The shared block
// ---------------------------------------------------------------------------------------------

struct Shared {
  uint32_t magic;
  // Events, page -> program: the page writes events[tail % 16] and then advances tail; the
  // program reads at head. Values are platform::Event.
  uint32_t event_head, event_tail;
  uint32_t events[kEventRing];
  // The canvas's size in device pixels (page).
  uint32_t canvas_width, canvas_height;
  // Frames, program -> page. frame_state: bits 0-1 the newest published slot, kFrameFresh when
  // the page has not taken it yet. The page swaps its own slot in for it (Atomics.exchange).
  uint32_t frame_state;
  uint32_t frame_address[kFrameSlots];  // 640 x 400 pixels, bytes R, G, B, 255
  uint32_t frame_mode_width[kFrameSlots], frame_mode_height[kFrameSlots];
  float frame_blend[kFrameSlots];
  uint32_t frame_number[kFrameSlots];  // presents so far; in the virtual clock the 70 Hz frame
  // The device, program <-> AudioWorklet. generation changes at every open and close; the
  // worklet answers a close by copying generation into acknowledged once it has stopped.
  uint32_t audio_generation, audio_open, audio_acknowledged;
  uint32_t slot_address[kAudioSlots], slot_frames[kAudioSlots];  // written before queued
  uint32_t queued;          // buffers queued since open (audio thread)
  uint32_t finished;        // buffers the worklet played to the end since open
  uint32_t consumed;        // sample frames the worklet took since open
  uint32_t underruns;       // render quanta that found too few frames queued
  uint32_t latency_frames;  // the page: frames between the worklet and the loudspeaker
  uint32_t audio_running;   // the page: the audio context runs (its worklet answers)
  uint32_t substitute;      // the page: no audio context; the backend consumes in real time
  // Settings from the page's address (read at init) and the program's state.
  uint32_t virtual_clock;  // 1: the capture tool's virtual clock and silent device
  uint32_t stop_frame;     // virtual clock: show 70 Hz frame N and end there (0: never)
  uint32_t ended;          // the program has shut its backend down
};

extern Shared shared;

// ---------------------------------------------------------------------------------------------
// Seams
// ---------------------------------------------------------------------------------------------

// The thread that called init() (main(), proxied onto a worker): only it services the events.
bool on_demo_thread();

// Monotonic nanoseconds (performance.now), read without servicing the events.
uint64_t raw_clock_ns();

// Demo thread: when events have not been taken for a while, hands the pending ones to the wait
// handler (close and Escape end a wait on the music as they end a frame loop).
void service_events_if_due(uint64_t now_ns);

// Blocks the calling worker for about ms milliseconds (an Atomics.wait with a time-out).
void block_ms(double ms);

// Publishes the 640 x 400 image (0x00RRGGBB) as the page's newest frame.
void publish_frame(const uint32_t* image, int mode_width, int mode_height, float blend,
                   uint32_t number);

// Demo thread, at every clock read: after a song's open, waits until its first frame is heard.
void hold_for_first_sound();

// The audio service thread: started by init, ended by shutdown (audio_web.cpp).
void start_audio_service();
void stop_audio_service();

// The virtual clock: present() keeps a copy of the picture here, and the frame hook publishes
// it (so the page shows what the capture tool records for the same 70 Hz frame).
struct Kept {
  uint32_t image[kImageWidth * kImageHeight];
  int mode_width = 320, mode_height = 200;  // as the headless backend's before the first frame
  float blend = 0.8f;
};
extern Kept kept;
// Set once frame stop_frame is published: the next poll_event reports Escape.
extern bool stop_requested;
void on_virtual_frame(uint64_t k);

}  // namespace platform::web

#include "platform/headless/headless_virtual.h"
