// scramble.h -- the key that the songs' packed pattern data is stored with. Every byte at
// offset i of a pattern's packed data (offset 0 is the byte after the length word) is stored
// XOR pattern_key(i). The forge scrambles with it; the row reader unscrambles with it.
// NOTE: tools/forge and music/ must change together.
#pragma once
#include <cstdint>

namespace music {

constexpr uint8_t pattern_key(uint32_t offset) {
  uint32_t x = (offset + 1) * 0x9E3779B1u;
  return static_cast<uint8_t>((x >> 24) ^ (offset >> 3) ^ 0xA5u);
}

}  // namespace music
