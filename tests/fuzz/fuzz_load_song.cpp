// fuzz_load_song.cpp -- libFuzzer target: load_song on arbitrary bytes, then a little over half a
// second of ticks and mixing. Two shapes of input, chosen by the first byte: the bytes as an
// image (with the header's type and magic put right, so that the rest gets read), or a small
// valid module with the bytes laid over it, which keeps most of its structure.
#include <cstdint>
#include <cstring>
#include <vector>

#include "music/music.h"
#include "music/music_internal.h"
#include "tests/music/module_builder.h"

namespace {

// A module with a bit of everything: looped and unlooped samples of both widths, effects.
std::vector<uint8_t> seed_module() {
  test::Module m;
  test::Sample wide = test::sample16(std::vector<int16_t>(700, 3000));
  wide.loop_begin = 100;
  wide.loop_end = 130;
  wide.flags |= 1;
  m.samples = {test::saw8(900, 0, 900), test::saw8(300), wide};
  test::Pattern p;
  for (int r = 0; r < 64; r += 3) {
    p.events.push_back({r, r % 4, static_cast<uint8_t>(0x30 + r % 12),
                        static_cast<uint8_t>(1 + r % 3), 0xFF, static_cast<uint8_t>(1 + r % 26),
                        static_cast<uint8_t>(r * 37)});
  }
  m.patterns = {p, test::Pattern{{{5, 1, 0x40, 2, 30, 19, 0xB2}}}};
  m.orders = {0, 1, 0xFE, 0, 0xFF};
  return test::build(m);
}

const std::vector<uint8_t> seed = seed_module();
int16_t out[2 * music::kBufferFrames];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1u << 20)) return 0;
  std::vector<uint8_t> image;
  int start_order = data[1] % 8;
  if (data[0] & 1) {
    image.assign(data + 2, data + size);
    if (image.size() >= 96 && (data[0] & 2)) {
      image[29] = 16;
      std::memcpy(image.data() + 44, "QVNT", 4);
    }
  } else {
    image = seed;
    size_t at = (static_cast<size_t>(data[1]) * 7) % image.size();
    for (size_t i = 2; i < size; i++) image[(at + i) % image.size()] ^= data[i];
  }
  if (music::start_song_offline(image.data(), static_cast<int32_t>(image.size()), start_order)) {
    for (int b = 0; b < 6; b++) music::render_frames(out, music::kBufferFrames);
  }
  music::stop_music();
  return 0;
}
