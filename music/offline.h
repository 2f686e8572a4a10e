// offline.h -- a song rendered on the calling thread, without device or audio thread, frame for
// frame what the device would have been given (the capture tool, tests, benchmarks).
#pragma once
#include <cstdint>

namespace music {

constexpr uint32_t kMixRate = 44100;  // stereo frames per second

// Stops any song and loads the image at start_order, ready to render. false when the image does
// not load.
bool start_song_offline(const uint8_t* image, int32_t size, int start_order);
// The next frames stereo frames (interleaved left, right) of the song started last: ticking,
// mixing and the play-position history, as the audio thread runs them. Any count.
void render_frames(int16_t* out, uint32_t frames);

}  // namespace music
