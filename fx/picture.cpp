// picture.cpp -- the run-length picture format: header, 6-bit palette, rows of codes.
#include <cstdint>
#include <cstring>

#include "fx/fx.h"

namespace fx {

static uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

PictureHeader picture_header(const uint8_t* picture) {
  return {u16(picture), u16(picture + 2), static_cast<int16_t>(u16(picture + 4)),
          static_cast<int16_t>(u16(picture + 6)), static_cast<int16_t>(u16(picture + 8))};
}

// Every offset is taken relative to the picture and checked against its size before it is
// read, so a built-in picture (size unknown, taken as the largest) and a file decode alike.
bool decode_picture_row(uint8_t* destination, int32_t destination_size, int32_t row,
                        const uint8_t* picture, int32_t picture_size) {
  const int64_t size = picture_size;
  if (size < 16 || destination_size < 0) return false;
  PictureHeader h = picture_header(picture);
  if (row == -1) {
    int64_t bytes = static_cast<int64_t>(h.colours) * 3;
    if (h.colours < 0 || 16 + bytes > size || bytes > destination_size) return false;
    // A destination of no bytes may be a null pointer: copy nothing from or into it.
    if (bytes > 0) std::memcpy(destination, picture + 16, static_cast<size_t>(bytes));
    return true;
  }
  if (row >= h.rows) return true;
  if (row < 0 || h.header_units < 1) return false;
  int64_t at = static_cast<int64_t>(h.header_units) * 16;
  for (int32_t r = 0; r < row; r++) {
    if (at + 2 > size) return false;
    int32_t length = static_cast<int16_t>(u16(picture + at));
    if (length < 0) return false;
    at += length + 2;
  }
  if (at + 2 > size) return false;
  int32_t n = static_cast<int16_t>(u16(picture + at));
  if (n < 0 || at + 2 + n > size) return false;
  const uint8_t* code = picture + at + 2;
  int32_t out = 0;
  for (int32_t i = 0; i < n; i++) {
    uint8_t b = code[i];
    int32_t count = 1;
    uint8_t value = b;
    if (b & 0x80) {
      if (at + 2 + ++i >= size) return false;  // the run's value may stand just past the row
      value = code[i];
      count = b & 0x7F;
    }
    if (count > destination_size - out) return false;
    if (count > 0) std::memset(destination + out, value, static_cast<size_t>(count));
    out += count;
  }
  return true;
}

void decode_picture_row(uint8_t* destination, int32_t row, const uint8_t* picture) {
  decode_picture_row(destination, INT32_MAX, row, picture, INT32_MAX);
}

}  // namespace fx
