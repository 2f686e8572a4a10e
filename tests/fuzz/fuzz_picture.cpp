// fuzz_picture.cpp -- libFuzzer target: the bounded run-length picture decoder on arbitrary
// bytes. The first two bytes give the destination's size (a buffer of exactly that many bytes,
// so the sanitizer sees every byte written past it); the palette and every row are decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fx/fx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 21)) return 0;
  const int32_t destination_size = data[0] | (data[1] & 0x1F) << 8;  // 0..8191
  std::vector<uint8_t> picture(data + 2, data + size);  // exactly the bytes, for the sanitizer
  std::vector<uint8_t> destination(static_cast<size_t>(destination_size));
  const int32_t picture_size = static_cast<int32_t>(picture.size());
  if (picture_size < 16) {
    if (fx::decode_picture_row(destination.data(), destination_size, 0, picture.data(),
                               picture_size))
      __builtin_trap();  // no header: never a picture
    return 0;
  }
  fx::decode_picture_row(destination.data(), destination_size, -1, picture.data(), picture_size);
  const int32_t rows = fx::picture_header(picture.data()).rows;
  for (int32_t r = 0; r < rows && r < 512; r++)
    fx::decode_picture_row(destination.data(), destination_size, r, picture.data(), picture_size);
  return 0;
}
