// capture_io.h -- the capture tool's file writers: PNG frames, a streamed WAV file, FNV hashes.
#pragma once
#include <cstdint>
#include <cstdio>

namespace capture {

// 64-bit FNV-1a.
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
inline uint64_t fnv1a(const void* bytes, size_t n, uint64_t h = kFnvBasis) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// Writes width x height entries 0x00RRGGBB as an 8-bit RGB PNG. false on failure.
bool write_png(const char* path, const uint32_t* pixels, int width, int height);

// 44,100 Hz 16-bit stereo WAV, written as the frames come; the sizes are fixed on close. Each
// call returns false once any write has failed (errno tells why); close reports a failed
// flush or close too, so a full disk is never a silent success.
struct WavWriter {
  FILE* file;
  uint32_t frames;
  bool failed;
};
bool wav_open(WavWriter* w, const char* path);
bool wav_write(WavWriter* w, const int16_t* frames, uint32_t count);
bool wav_close(WavWriter* w);

}  // namespace capture
