// capture_io.h -- the capture tool's file writers: PNG frames, a streamed WAV file, FNV hashes.
// Every file is whole or absent (tools/common/output_file.h): written under a temporary name
// and renamed onto its own when complete.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tools/common/output_file.h"

namespace capture {

// 64-bit FNV-1a.
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
inline uint64_t fnv1a(const void* bytes, size_t n, uint64_t h = kFnvBasis) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// Writes width x height entries 0x00RRGGBB as an 8-bit RGB PNG. false with errno set on
// failure, and then nothing is left under path (an existing file stays as it was).
bool write_png(const char* path, const uint32_t* pixels, int width, int height);

// 44,100 Hz 16-bit stereo WAV, written as the frames come; the sizes are fixed on finish. A
// plain RIFF file while the data fits its 32-bit sizes; past 4 GiB the header becomes RF64 (the
// EBU long-WAV form), its 64-bit sizes in the ds64 chunk, for which a JUNK chunk keeps the room.
constexpr size_t kWavHeaderBytes = 80;
void wav_header(uint8_t h[kWavHeaderBytes], uint64_t frames);

// Each call returns false once any write has failed (error, and errno on return, tell why);
// finish reports a failed flush or close too, so a full disk is never a silent success.
struct WavWriter {
  output::OutputFile out;
  uint64_t frames;
  bool failed;
  int error;  // errno of the first failure
};
bool wav_open(WavWriter* w, const char* path);
bool wav_write(WavWriter* w, const int16_t* frames, uint32_t count);
// Writes the header and closes the file, which stays under its temporary name
// (output_written_path(&w->out)) until committed.
bool wav_finish(WavWriter* w);
// Finishes if need be and gives the file its name; false: nothing is left.
bool wav_commit(WavWriter* w);
// Removes what was written.
void wav_discard(WavWriter* w);

}  // namespace capture
