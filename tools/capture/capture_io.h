// capture_io.h -- the capture tool's file writers: PNG frames, a streamed WAV file, FNV hashes.
// Every file is whole or absent (tools/common/output_file.h): written under a temporary name
// and renamed onto its own when complete.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/common/output_file.h"

namespace capture {

// 64-bit FNV-1a.
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
inline uint64_t fnv1a(const void* bytes, size_t n, uint64_t h = kFnvBasis) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

// FNV-1a of h continued over n zero bytes: each only multiplies by the prime, so the run is
// one multiply by the prime's n-th power.
constexpr uint64_t fnv1a_zeros(size_t n, uint64_t h) {
  for (uint64_t p = kFnvPrime; n; n >>= 1, p *= p)
    if (n & 1) h *= p;
  return h;
}

// The same as fnv1a over the bytes of n pixels 0x00RRGGBB (in memory order, little-endian):
// a black pixel is four zero bytes, one multiply; the zero fourth byte of any other folds into
// the third's multiply.
inline uint64_t fnv1a_pixels(const uint32_t* pixels, size_t n, uint64_t h) {
  static_assert(std::endian::native == std::endian::little);
  constexpr uint64_t kPrime = kFnvPrime, kPrime2 = kPrime * kPrime;
  constexpr uint64_t kPrime4 = kPrime2 * kPrime2;
  for (size_t i = 0; i < n; i++) {
    uint32_t v = pixels[i];
    if (v == 0) {
      h *= kPrime4;
      continue;
    }
    h = (h ^ (v & 255)) * kPrime;
    h = (h ^ (v >> 8 & 255)) * kPrime;
    if (v >> 24 == 0) {
      h = (h ^ (v >> 16 & 255)) * kPrime2;
      continue;
    }
    h = (h ^ (v >> 16 & 255)) * kPrime;
    h = (h ^ (v >> 24)) * kPrime;
  }
  return h;
}

// The same as fnv1a, eight zero bytes at a time in one multiply.
inline uint64_t fnv1a_sparse(const uint8_t* bytes, size_t n, uint64_t h) {
  constexpr uint64_t kPrime = kFnvPrime, kPrime2 = kPrime * kPrime;
  constexpr uint64_t kPrime8 = kPrime2 * kPrime2 * kPrime2 * kPrime2;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word == 0)
      h *= kPrime8;
    else
      h = fnv1a(bytes + i, 8, h);
  }
  return fnv1a(bytes + i, n - i, h);
}

// The two hashes of a timeline line. image: FNV-1a of the bytes of the 640 x 400 colour image,
// in memory order; pixels: of the index pixels shown.
struct PictureHashes {
  uint64_t image, pixels;
};

// The image hash of a 640 x 400 image (rows of 640 entries 0x00RRGGBB) that is 0 outside its
// first width columns of its first height rows.
uint64_t image_hash(const uint32_t* image, int width, int height);

// A picture kept as what its colour image is converted from: width x height index pixels, row
// after row, through a palette of 256 entries 0x00RRGGBB, in the colour image's top left corner
// and black around them.
struct IndexedPicture {
  const uint8_t* index;
  const uint32_t* palette;
  int width, height;
};
// The hashes of n such pictures (the index pixels shown: all width x height), without building
// their colour images. Pictures of one size are hashed three side by side, which keeps the
// multiplier busy while each hash waits for its last multiply.
// Where the CPU has AVX-512, eight at a time (hash_with_avx512, which a test may turn off).
void hash_indexed(const IndexedPicture* pictures, int n, PictureHashes* hashes);
extern bool hash_with_avx512;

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
// The line on stdout that says what a committed WAV file holds ("wrote PATH: 12.3 s of
// 44,100 Hz 16-bit stereo, 2.2 MB").
void print_wav_written(const WavWriter* w);

}  // namespace capture
