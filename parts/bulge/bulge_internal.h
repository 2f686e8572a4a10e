// bulge_internal.h -- the bulge's stages for its tests and benchmarks: the source rows, the row
// writers (one plane-by-plane scaler per half-width), the band's curves and one bulge frame.
#pragma once
#include <array>
#include <cstdint>

namespace parts::bulge {

constexpr int kRows = 400, kWidth = 320;
constexpr int kSourceBytes = 186;  // 185 pixels and a pad byte
constexpr int kSourceFirst = 70;   // first picture pixel used
constexpr int kWriters = 160;
constexpr int kCurve = 800;
constexpr int kBulgeFrames = 700;

struct BulgeState {
  uint8_t source_rows[kRows][kSourceBytes];
  uint8_t staging_row[80];         // one plane of a display row
  int32_t band_top_curve[kCurve];  // 1/16 rows
  int32_t band_bottom_curve[kCurve];
  int32_t row_source_cache[kRows];  // -1: nothing known, draw next time
  int32_t row_width_cache[kRows];
  uint8_t palette[768];
};
extern BulgeState state;

// A row writer draws display row `row` (its first byte) from source row `source`.
using RowWriter = void (*)(int32_t row, int32_t source);
// Index 0 blanks the row; 71..122 scale to half-width index; 123..159 as 122; 1..70 as 72.
extern const std::array<RowWriter, kWriters> row_writers;

// staging_row byte b to display byte row + k + 4b, b = 0..79.
void copy_plane_row(int32_t row, int k);
// min(width, 318) / 2 selects the writer; negative or 160 and more draw nothing.
void write_scaled_row(int32_t row, int32_t source, int32_t width);
// Fills source_rows from the built-in picture (and the picture's palette, entry 64 black).
void load_picture();
// The band's fall, bounce and settling into band_top_curve and band_bottom_curve.
void build_band_curves();
// One bulge frame into display rows 0..399 for the band top_row..bottom_row (exclusive),
// redrawing only the rows whose source row or width changed, and blanking rows outside.
void draw_band(int32_t top_row, int32_t bottom_row);

}  // namespace parts::bulge
