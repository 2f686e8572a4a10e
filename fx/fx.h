// fx.h -- helpers the parts share: palette block upload, the 8.8 palette fade and its
// per-frame tick, the run-length picture decoder, and the sine table. Main thread only.
#pragma once
#include <cstdint>

namespace fx {

// Sends count RGB triples of 6-bit components through the palette port from entry first on;
// entries past 255 continue at 0. count <= 0 writes nothing (the write index is still set).
void set_palette_block(const uint8_t* source, uint8_t first, int32_t count);

// One frame of the palette fade: fade_accum += fade_delta (16-bit wrap), fade_palette gets the
// high bytes, and the next tick uploads it. Nothing happens when fade_steps is 0.
void fade_step();

// Once per frame before wait_frame: uploads a pending palette, then steps the fade.
void palette_tick();

// Run-length picture: 16-byte header fields, palette at 16, rows from header length x 16.
struct PictureHeader {
  uint16_t signature, width;
  int16_t rows, colours, header_units;
};
PictureHeader picture_header(const uint8_t* picture);

// row -1: copies the 6-bit palette (colours x 3 bytes); row >= rows: nothing; otherwise
// decodes that row (found by walking from the first row) into destination. Reads nothing
// outside the picture_size bytes and writes nothing past destination_size; false for a
// picture that would make it (cut short, a negative length, a row or run too long), with
// what fitted written.
bool decode_picture_row(uint8_t* destination, int32_t destination_size, int32_t row,
                        const uint8_t* picture, int32_t picture_size);
// The same for a built-in picture, which the forge has checked: no bounds are known.
void decode_picture_row(uint8_t* destination, int32_t row, const uint8_t* picture);

// Entry i = 256 x sin(2 pi i / 1024), truncated towards zero.
extern const int16_t (&sine_1024)[1024];

}  // namespace fx
