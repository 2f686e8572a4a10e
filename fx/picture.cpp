// picture.cpp -- the run-length picture format: header, 6-bit palette, rows of codes.
#include <cstring>

#include "fx/fx.h"

namespace fx {

static uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

PictureHeader picture_header(const uint8_t* picture) {
  return {u16(picture), u16(picture + 2), static_cast<int16_t>(u16(picture + 4)),
          static_cast<int16_t>(u16(picture + 6)), static_cast<int16_t>(u16(picture + 8))};
}

void decode_picture_row(uint8_t* destination, int32_t row, const uint8_t* picture) {
  PictureHeader h = picture_header(picture);
  if (row == -1) {
    std::memcpy(destination, picture + 16, static_cast<size_t>(h.colours) * 3);
    return;
  }
  if (row >= h.rows) return;
  const uint8_t* p = picture + h.header_units * 16;
  for (int32_t r = 0; r < row; r++) p += static_cast<int16_t>(u16(p)) + 2;
  int32_t n = static_cast<int16_t>(u16(p));
  const uint8_t* code = p + 2;
  for (int32_t i = 0; i < n; i++) {
    uint8_t b = code[i];
    if (b & 0x80) {
      uint8_t value = code[++i];
      for (int k = 0; k < (b & 0x7F); k++) *destination++ = value;
    } else {
      *destination++ = b;
    }
  }
}

}  // namespace fx
