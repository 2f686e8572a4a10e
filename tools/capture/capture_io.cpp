// capture_io.cpp -- PNG through libpng, WAV by hand.
#include "tools/capture/capture_io.h"

#include <errno.h>
#if defined(__x86_64__)
#include <immintrin.h>
// Eight pictures at a time where the CPU has AVX-512 (checked at run time).
#define ZV_HASH_AVX512 1
#endif
#ifndef ZV_NO_PNG
#include <png.h>
#include <setjmp.h>
#endif

#include <vector>

namespace capture {

// ---------------------------------------------------------------------------------------------
// Picture hashes
// ---------------------------------------------------------------------------------------------

uint64_t image_hash(const uint32_t* image, int width, int height) {
  uint64_t h = kFnvBasis;
  size_t zeros = sizeof(uint32_t) * (640 - static_cast<size_t>(width));
  for (int y = 0; y < height; y++) {
    h = fnv1a_pixels(image + static_cast<size_t>(y) * 640, static_cast<size_t>(width), h);
    h = fnv1a_zeros(zeros, h);
  }
  return fnv1a_zeros(sizeof(uint32_t) * 640 * (400 - static_cast<size_t>(height)), h);
}

// Whether every entry's fourth byte is 0, as the palette port leaves it: a colour is then three
// bytes and a zero, the zero folding into the third byte's multiply.
static bool three_byte_colours(const uint32_t* palette) {
  uint32_t any = 0;
  for (int i = 0; i < 256; i++) any |= palette[i];
  return any >> 24 == 0;
}

// N pictures of one size (width a multiple of 8), each pixel's steps of the N hashes in turn:
// every step waits for the multiply before it in its own hash, and the others fill the wait.
// Colours of three bytes (Four false) take three multiplies a pixel, of four four. Eight index
// pixels 0 of a black entry 0 in all N are eight zero bytes for one hash and 32 for the other:
// a multiply each (a black pixel anywhere else takes its three, as a branch on each would cost
// more than it saves).
template <int N, bool Four>
static void hash_side_by_side(const IndexedPicture* p, PictureHashes* out) {
  constexpr uint64_t kPrime2 = kFnvPrime * kFnvPrime;
  constexpr uint64_t kPrime8 = fnv1a_zeros(8, 1), kPrime32 = fnv1a_zeros(32, 1);
  const int width = p[0].width, height = p[0].height;
  const uint64_t row_end = fnv1a_zeros(sizeof(uint32_t) * (640 - static_cast<size_t>(width)), 1);
  uint64_t image[N], pixels[N];
  const uint8_t* index[N];
  const uint32_t* palette[N];
  bool black_zero = true;  // whether entry 0 is black in every palette
  for (int k = 0; k < N; k++) {
    image[k] = pixels[k] = kFnvBasis;
    index[k] = p[k].index;
    palette[k] = p[k].palette;
    black_zero = black_zero && palette[k][0] == 0;
  }
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x += 8) {
      uint64_t any = 0;
      for (int k = 0; k < N; k++) {
        uint64_t word;
        std::memcpy(&word, index[k] + x, 8);
        any |= word;
      }
      if (any == 0 && black_zero) {
        for (int k = 0; k < N; k++) {
          pixels[k] *= kPrime8;
          image[k] *= kPrime32;
        }
        continue;
      }
      for (int j = x; j < x + 8; j++) {
        for (int k = 0; k < N; k++) {
          uint32_t i = index[k][j], v = palette[k][i];
          pixels[k] = (pixels[k] ^ i) * kFnvPrime;
          image[k] = (image[k] ^ (v & 255)) * kFnvPrime;
          image[k] = (image[k] ^ (v >> 8 & 255)) * kFnvPrime;
          if (Four) {
            image[k] = (image[k] ^ (v >> 16 & 255)) * kFnvPrime;
            image[k] = (image[k] ^ (v >> 24)) * kFnvPrime;
          } else {
            image[k] = (image[k] ^ (v >> 16)) * kPrime2;
          }
        }
      }
    }
    for (int k = 0; k < N; k++) {
      image[k] *= row_end;
      index[k] += width;
    }
  }
  const size_t rows_below = sizeof(uint32_t) * 640 * (400 - static_cast<size_t>(height));
  for (int k = 0; k < N; k++) out[k] = {fnv1a_zeros(rows_below, image[k]), pixels[k]};
}

#if ZV_HASH_AVX512
// GCC 12 takes the undefined first operand inside its AVX-512 intrinsics for an uninitialised
// variable of ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Eight pictures of one size (width a multiple of 8), one in each 64-bit lane: eight multiplies in
// one instruction, each pixel's index read with its seven neighbours and its colour gathered from a
// copy of the eight palettes side by side.
template <bool Four>
__attribute__((target("avx512f,avx512dq"))) static void hash_eight_avx512(const IndexedPicture* p,
                                                                          PictureHashes* out) {
  const int width = p[0].width, height = p[0].height;
  alignas(64) uint64_t palettes[8 * 256];  // entry i of picture k at 256 k + i
  alignas(64) uint64_t at[8];
  bool black_zero = true;  // whether entry 0 is black in every palette
  for (int k = 0; k < 8; k++) {
    for (int i = 0; i < 256; i++) palettes[k * 256 + i] = p[k].palette[i];
    at[k] = reinterpret_cast<uintptr_t>(p[k].index);
    black_zero = black_zero && p[k].palette[0] == 0;
  }
  const __m512i prime = _mm512_set1_epi64(static_cast<int64_t>(kFnvPrime));
  const __m512i prime2 = _mm512_set1_epi64(static_cast<int64_t>(kFnvPrime * kFnvPrime));
  const __m512i prime8 = _mm512_set1_epi64(static_cast<int64_t>(fnv1a_zeros(8, 1)));
  const __m512i prime32 = _mm512_set1_epi64(static_cast<int64_t>(fnv1a_zeros(32, 1)));
  const __m512i row_end = _mm512_set1_epi64(
      static_cast<int64_t>(fnv1a_zeros(sizeof(uint32_t) * (640 - static_cast<size_t>(width)), 1)));
  const __m512i lane =
      _mm512_set_epi64(7 * 256, 6 * 256, 5 * 256, 4 * 256, 3 * 256, 2 * 256, 256, 0);
  const __m512i byte = _mm512_set1_epi64(255), eight = _mm512_set1_epi64(8);
  __m512i image = _mm512_set1_epi64(static_cast<int64_t>(kFnvBasis)), pixels = image;
  __m512i where = _mm512_load_si512(at);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x += 8) {
      __m512i words = _mm512_i64gather_epi64(where, nullptr, 1);
      where = _mm512_add_epi64(where, eight);
      if (black_zero && _mm512_test_epi64_mask(words, words) == 0) {
        pixels = _mm512_mullo_epi64(pixels, prime8);
        image = _mm512_mullo_epi64(image, prime32);
        continue;
      }
      for (int m = 0; m < 8; m++) {
        __m512i i = _mm512_and_si512(_mm512_srli_epi64(words, 8 * m), byte);
        __m512i v = _mm512_i64gather_epi64(_mm512_add_epi64(i, lane), palettes, 8);
        pixels = _mm512_mullo_epi64(_mm512_xor_si512(pixels, i), prime);
        image = _mm512_mullo_epi64(_mm512_xor_si512(image, _mm512_and_si512(v, byte)), prime);
        __m512i green = _mm512_and_si512(_mm512_srli_epi64(v, 8), byte);
        image = _mm512_mullo_epi64(_mm512_xor_si512(image, green), prime);
        if (Four) {
          __m512i red = _mm512_and_si512(_mm512_srli_epi64(v, 16), byte);
          image = _mm512_mullo_epi64(_mm512_xor_si512(image, red), prime);
          image = _mm512_mullo_epi64(_mm512_xor_si512(image, _mm512_srli_epi64(v, 24)), prime);
        } else {
          image = _mm512_mullo_epi64(_mm512_xor_si512(image, _mm512_srli_epi64(v, 16)), prime2);
        }
      }
    }
    image = _mm512_mullo_epi64(image, row_end);
  }
  alignas(64) uint64_t images[8], indices[8];
  _mm512_store_si512(images, image);
  _mm512_store_si512(indices, pixels);
  const size_t rows_below = sizeof(uint32_t) * 640 * (400 - static_cast<size_t>(height));
  for (int k = 0; k < 8; k++) out[k] = {fnv1a_zeros(rows_below, images[k]), indices[k]};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Whether this CPU runs the AVX-512 loop.
static bool detect_avx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}
bool hash_with_avx512 = detect_avx512();
#else
bool hash_with_avx512 = false;
template <bool Four>
static void hash_eight_avx512(const IndexedPicture*, PictureHashes*) {}
#endif

// Any palette, one picture, a pixel at a time.
static PictureHashes hash_any(const IndexedPicture& p) {
  const size_t width = static_cast<size_t>(p.width);
  uint64_t image = kFnvBasis;
  for (int y = 0; y < p.height; y++) {
    const uint8_t* row = p.index + y * width;
    for (size_t x = 0; x < width; x++) image = fnv1a_pixels(&p.palette[row[x]], 1, image);
    image = fnv1a_zeros(sizeof(uint32_t) * (640 - width), image);
  }
  image = fnv1a_zeros(sizeof(uint32_t) * 640 * (400 - static_cast<size_t>(p.height)), image);
  return {image, fnv1a(p.index, width * p.height)};
}

// Pictures first .. first + N - 1 by the loop for N (N 8: AVX-512).
template <int N>
static void hash_group(const IndexedPicture* p, PictureHashes* out) {
  bool four = false;
  for (int k = 0; k < N; k++) four = four || !three_byte_colours(p[k].palette);
  if constexpr (N == 8)
    four ? hash_eight_avx512<true>(p, out) : hash_eight_avx512<false>(p, out);
  else
    four ? hash_side_by_side<N, true>(p, out) : hash_side_by_side<N, false>(p, out);
}

void hash_indexed(const IndexedPicture* p, int n, PictureHashes* out) {
  auto alike = [&](int i, int k) {  // pictures i .. i + k - 1 go side by side
    if (i + k > n) return false;
    for (int j = i; j < i + k; j++)
      if (p[j].width != p[i].width || p[j].height != p[i].height || p[j].width % 8 != 0)
        return false;
    return true;
  };
  for (int i = 0; i < n;) {
    if (hash_with_avx512 && alike(i, 8)) {
      hash_group<8>(p + i, out + i);
      i += 8;
    } else if (alike(i, 3)) {
      hash_group<3>(p + i, out + i);
      i += 3;
    } else if (alike(i, 2)) {
      hash_group<2>(p + i, out + i);
      i += 2;
    } else if (alike(i, 1)) {
      hash_group<1>(p + i, out + i);
      i++;
    } else {
      out[i] = hash_any(p[i]);
      i++;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------------------------

#ifdef ZV_NO_PNG
// The browser build (the capture tool under node) has no libpng: a PNG cannot be written.
bool write_png(const char*, const uint32_t*, int, int) {
  errno = ENOSYS;
  return false;
}
#else
// Where libpng's bytes go: the file, and the first write error (libpng is not told: it goes on
// encoding into nothing, and the error is reported when it is done).
struct PngSink {
  FILE* file;
  int error;
};

static void png_put(png_structp png, png_bytep data, size_t n) {
  PngSink* s = static_cast<PngSink*>(png_get_io_ptr(png));
  if (s->error == 0 && std::fwrite(data, 1, n, s->file) != n) s->error = errno ? errno : EIO;
}

static void png_flush_nothing(png_structp) {}

// libpng's own errors (memory, arguments) leave through the jump set in encode_png.
static void png_fail(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
static void png_warn(png_structp, png_const_charp) {}

// Encodes into sink; false when libpng gave up. Nothing with a destructor lives in this frame,
// as the jump would skip it.
static bool encode_png(png_structp png, png_infop info, PngSink* sink, const uint32_t* pixels,
                       int width, int height, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, png_put, png_flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < height; y++) {
    const uint32_t* p = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; x++) {
      row[x * 3 + 0] = static_cast<uint8_t>(p[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

bool write_png(const char* path, const uint32_t* pixels, int width, int height) {
  output::OutputFile out;
  if (!output::output_open(&out, path)) return false;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  PngSink sink{out.file, 0};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool encoded = info && encode_png(png, info, &sink, pixels, width, height, row.data());
  png_destroy_write_struct(&png, &info);
  if (!encoded || sink.error != 0) {
    errno = sink.error != 0 ? sink.error : ENOMEM;
    output::output_discard(&out);
    return false;
  }
  return output::output_commit(&out);
}
#endif

// ---------------------------------------------------------------------------------------------
// WAV
// ---------------------------------------------------------------------------------------------

static void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

static void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t kBytesPerFrame = 4;
constexpr size_t kDs64At = 12;  // the JUNK or ds64 chunk, right after "WAVE"

void wav_header(uint8_t h[kWavHeaderBytes], uint64_t frames) {
  // RIFF, JUNK (28 bytes kept for ds64), fmt (PCM, 2 channels, 44,100 Hz, 16 bits), data.
  const uint8_t tmpl[kWavHeaderBytes] = {
      'R',  'I',  'F', 'F', 0,    0,    0, 0, 'W', 'A', 'V', 'E', 'J', 'U', 'N', 'K', 28, 0, 0, 0,
      0,    0,    0,   0,   0,    0,    0, 0, 0,   0,   0,   0,   0,   0,   0,   0,   0,  0, 0, 0,
      0,    0,    0,   0,   0,    0,    0, 0, 'f', 'm', 't', ' ', 16,  0,   0,   0,   1,  0, 2, 0,
      0x44, 0xAC, 0,   0,   0x10, 0xB1, 2, 0, 4,   0,   16,  0,   'd', 'a', 't', 'a', 0,  0, 0, 0};
  for (size_t i = 0; i < kWavHeaderBytes; i++) h[i] = tmpl[i];
  uint64_t data = frames * kBytesPerFrame;
  uint64_t riff = kWavHeaderBytes - 8 + data;
  if (riff <= 0xFFFFFFFFull) {
    put32(h + 4, static_cast<uint32_t>(riff));
    put32(h + kWavHeaderBytes - 4, static_cast<uint32_t>(data));
    return;
  }
  // RF64: the 32-bit sizes say "see ds64".
  const uint8_t rf64[4] = {'R', 'F', '6', '4'}, ds64[4] = {'d', 's', '6', '4'};
  for (int i = 0; i < 4; i++) h[i] = rf64[i], h[kDs64At + i] = ds64[i];
  put32(h + 4, 0xFFFFFFFFu);
  put32(h + kWavHeaderBytes - 4, 0xFFFFFFFFu);
  put64(h + kDs64At + 8, riff);
  put64(h + kDs64At + 16, data);
  put64(h + kDs64At + 24, frames);  // the sample count: frames of all channels
  put32(h + kDs64At + 32, 0);       // no table of further chunk sizes
}

// Marks the writer failed with the reason in errno; false.
static bool wav_failed(WavWriter* w) {
  if (!w->failed) w->error = errno ? errno : EIO;
  w->failed = true;
  errno = w->error;
  return false;
}

bool wav_open(WavWriter* w, const char* path) {
  *w = WavWriter{};
  if (!output::output_open(&w->out, path)) return wav_failed(w);
  uint8_t h[kWavHeaderBytes];
  wav_header(h, 0);
  if (std::fwrite(h, 1, kWavHeaderBytes, w->out.file) != kWavHeaderBytes) return wav_failed(w);
  return true;
}

bool wav_write(WavWriter* w, const int16_t* frames, uint32_t count) {
  if (w->failed) return wav_failed(w);
  if (!w->out.file) return true;
  if (std::fwrite(frames, kBytesPerFrame, count, w->out.file) != count)  // little-endian host
    return wav_failed(w);
  w->frames += count;
  return true;
}

bool wav_finish(WavWriter* w) {
  if (w->failed) return wav_failed(w);
  FILE* f = w->out.file;
  if (!f) return true;
  uint8_t h[kWavHeaderBytes];
  wav_header(h, w->frames);
  if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0 ||
      std::fwrite(h, 1, kWavHeaderBytes, f) != kWavHeaderBytes || !output::output_close(&w->out))
    return wav_failed(w);
  return true;
}

bool wav_commit(WavWriter* w) {
  if (!w->out.path) return !w->failed;  // never opened
  if (!wav_finish(w) || !output::output_commit(&w->out)) {
    wav_failed(w);
    wav_discard(w);
    return false;
  }
  return true;
}

void wav_discard(WavWriter* w) { output::output_discard(&w->out); }

void print_wav_written(const WavWriter* w) {
  double bytes = static_cast<double>(kWavHeaderBytes + w->frames * 4);
  std::printf("wrote %s: %.1f s of 44,100 Hz 16-bit stereo, %.1f MB\n", w->out.path,
              static_cast<double>(w->frames) / 44100, bytes / 1e6);
}

}  // namespace capture
