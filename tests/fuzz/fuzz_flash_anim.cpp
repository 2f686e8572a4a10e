// fuzz_flash_anim.cpp -- libFuzzer target: the flash animation's run-length frame decoder on
// arbitrary bytes, frame after frame as the part reads them. Each next offset lies 16-aligned
// after the last, and nothing is written outside the 64,000 pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "parts/flash_anim/flash_anim_internal.h"

namespace {
uint8_t pixels[parts::flash_anim::kFramePixels];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace parts::flash_anim;
  if (size > (1u << 21)) return 0;
  std::vector<uint8_t> stream(data, data + size);  // exactly the bytes, for the sanitizer
  const int32_t n = static_cast<int32_t>(stream.size());
  int32_t pos = 0;
  for (int frame = 0; frame < kFrames && pos < n; frame++) {
    int32_t next = decode_frame(stream.data(), n, pos, pixels);
    if (next <= pos || (next - pos) % kFrameAlign != 0) __builtin_trap();
    pos = next;
  }
  return 0;
}
