// bulge.cpp -- a tall picture slides up into view, then the band of rows that shows it
// drops onto the bottom of the screen like a soft body: it falls, bounces and settles, the
// picture squeezed or stretched into it and each row widened by a sine bulge that grows as the
// band flattens. Rows are written plane by plane by a family of fixed scalers, one per width,
// and only when what a row shows has changed.
#include <array>
#include <cstring>
#include <utility>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/bulge/bulge_internal.h"
#include "parts/parts.h"

namespace parts::bulge {

// ---------------------------------------------------------------------------------------------
// Constants and globals
// ---------------------------------------------------------------------------------------------

constexpr int kNarrowest = 71, kWidest = 122;       // half-widths of the scaler family
constexpr int kStagingFirst = 8, kStagingEnd = 72;  // bytes the writers fill (pixels 32..287)
constexpr int kSamples = 200;
constexpr int32_t kSlideStart = 25600, kSlideSpeed = 64, kSlideGain = 6;
constexpr int32_t kHiddenStart = kRows * kWidth;  // display row 400: the cleared second half

BulgeState state;

// ---------------------------------------------------------------------------------------------
// Row writers
// ---------------------------------------------------------------------------------------------

void copy_plane_row(int32_t row, int k) {
  uint8_t* out = host::display.display_memory + row + k;
  for (int b = 0; b < 80; b++) out[4 * b] = state.staging_row[b];
}

// The source pixel of each staging byte of each plane for half-width I; -1 outside the span.
template <int I>
constexpr std::array<int16_t, 4 * 64> scaler_offsets() {
  std::array<int16_t, 4 * 64> off{};
  const int32_t step = static_cast<int32_t>(185ll * 65536 / (2 * I + 1));
  for (int k = 0; k < 4; k++)
    for (int b = kStagingFirst; b < kStagingEnd; b++) {
      int x = 4 * b + k, n = x - 160 + I;
      off[k * 64 + b - kStagingFirst] =
          n < 0 || n > 2 * I ? int16_t{-1} : static_cast<int16_t>((32768 + n * step) >> 16);
    }
  return off;
}

// The scaler of half-width I: each output byte reads a fixed source byte.
template <int I>
void scale_row(int32_t row, int32_t source) {
  static constexpr std::array<int16_t, 4 * 64> kOffsets = scaler_offsets<I>();
  const uint8_t* src = state.source_rows[source];
  uint8_t* staging = state.staging_row + kStagingFirst;
  for (int k = 0; k < 4; k++) {
#pragma GCC unroll 64
    for (int b = 0; b < 64; b++) {
      int16_t o = kOffsets[k * 64 + b];
      staging[b] = o < 0 ? 0 : src[o];
    }
    copy_plane_row(row, k);
  }
}

static void blank_row(int32_t row, int32_t) {
  std::memset(state.staging_row + kStagingFirst, 0, kStagingEnd - kStagingFirst);
  for (int k = 0; k < 4; k++) copy_plane_row(row, k);
}

template <int... N>
constexpr std::array<RowWriter, kWriters> make_writers(std::integer_sequence<int, N...>) {
  std::array<RowWriter, kWriters> w{};
  constexpr RowWriter scalers[] = {&scale_row<kNarrowest + N>...};
  w[0] = &blank_row;
  for (int i = 1; i < kWriters; i++) {
    int half = i < kNarrowest ? kNarrowest + 1 : i > kWidest ? kWidest : i;
    w[i] = scalers[half - kNarrowest];
  }
  return w;
}
const std::array<RowWriter, kWriters> row_writers =
    make_writers(std::make_integer_sequence<int, kWidest - kNarrowest + 1>{});

void write_scaled_row(int32_t row, int32_t source, int32_t width) {
  int32_t index = (width < 318 ? width : 318) / 2;
  if (index < 0 || index >= kWriters) return;
  row_writers[index](row, source);
}

// ---------------------------------------------------------------------------------------------
// Picture and band
// ---------------------------------------------------------------------------------------------

void load_picture() {
  BulgeState& s = state;
  const uint8_t* picture = DATA_BLOB(bulge_stretch_picture_bin).bytes;
  fx::decode_picture_row(s.palette, -1, picture);
  s.palette[64 * 3] = s.palette[64 * 3 + 1] = s.palette[64 * 3 + 2] = 0;
  static uint8_t line[kWidth];
  for (int h = 0; h < kRows; h++) {
    fx::decode_picture_row(line, h, picture);
    for (int p = 0; p < 184; p++) {
      uint8_t v = line[kSourceFirst + p];
      s.source_rows[h][p] = v ? v : 64;
    }
    s.source_rows[h][184] = 65;
    s.source_rows[h][185] = 0;
  }
}

void build_band_curves() {
  BulgeState& s = state;
  int32_t top_sample[kSamples], bottom_sample[kSamples];
  int32_t bottom = 6384, top = 0, bottom_speed = 500, top_speed = 500, bounce = 1;
  int32_t previous_error = 0;
  bool settled = false;
  for (int i = 0; i < kSamples; i++) {
    if (!settled) {
      bottom += bottom_speed;
      top += top_speed;
      bottom_speed += 16;
      if (bottom > 6400) {  // the floor: the first bounce keeps 1/8 of the speed, later ones 1/2
        bottom -= bottom_speed;
        bottom_speed = -(bounce * bottom_speed) / 8;
        if (bounce < 4) bounce += 3;
      }
      top_speed += 16;
      int32_t error = bottom - top - 6400;  // against a height of 400 rows
      if ((error ^ previous_error) & 0x8000) top_speed = top_speed * 7 / 8;
      top_speed += error / 8;
      bottom_speed -= error / 8;
      previous_error = error;
    }
    if (i > 90) {
      if (bottom >= 6384) {
        settled = true;
        bottom = 6400;
      } else {
        bottom_speed = 8;
      }
      top = bottom - 6400;
    }
    top_sample[i] = top;
    bottom_sample[i] = bottom;
  }
  // Four entries per sample; the last samples have no successor and repeat themselves.
  for (int j = 0; j < kCurve; j++) {
    int32_t t = j % 4, a = j / 4, b = a + 1 < kSamples ? a + 1 : kSamples - 1;
    s.band_top_curve[j] = ((3 - t) * top_sample[a] + t * top_sample[b]) / 3;
    s.band_bottom_curve[j] = ((3 - t) * bottom_sample[a] + t * bottom_sample[b]) / 3;
  }
}

void draw_band(int32_t top_row, int32_t bottom_row) {
  BulgeState& s = state;
  for (int32_t r = 0; r < kRows; r++) {
    if (r < top_row || r >= bottom_row) {
      row_writers[0](r * kWidth, 0);
      s.row_source_cache[r] = s.row_width_cache[r] = -1;
      continue;
    }
    int32_t h = kRows * (r - top_row) / (bottom_row - top_row);
    int32_t k = (kRows + top_row - bottom_row) / 8;
    int32_t width = ((fx::sine_1024[32 * h / 25] * k + 32) / 64 + 184) & ~1;
    if (h != s.row_source_cache[r] || width != s.row_width_cache[r]) {
      write_scaled_row(r * kWidth, h, width);
      s.row_source_cache[r] = h;
      s.row_width_cache[r] = width;
    }
  }
}

}  // namespace parts::bulge

namespace parts {

// The part: set-up, the slide, the wait for the music, 700 bulge frames.
void bulge_part() {
  using namespace bulge;
  BulgeState& s = state;
  host::DisplayState& d = host::display;
  s = {};
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  build_band_curves();
  load_picture();
  fx::set_palette_block(s.palette, 0, 256);
  for (int r = 0; r < kRows; r++) s.row_source_cache[r] = s.row_width_cache[r] = -1;
  host::wait_frame();
  d.display_start = kHiddenStart;
  host::wait_frame();
  for (int r = 0; r < kRows; r++) row_writers[92](r * kWidth, r);
  // The slide: the picture rises with growing speed and stands after 83 frames.
  int32_t g = kSlideStart, speed = kSlideSpeed;
  do {
    g = g - speed > 0 ? g - speed : 0;
    speed += kSlideGain;
    d.display_start = (g >> 6) * kWidth;
    host::wait_frame();
    host::present_frame();
  } while (g != 0);
  host::wait_frame();
  if (fx::wait_until([] { return music::music_sync_value() >= 4; })) {
    int32_t top_row = 0, bottom_row = kRows;
    for (int t = 1; t <= kBulgeFrames && !host::quit_flag; t++) {
      host::wait_frame();
      if (t <= 511) {
        top_row = s.band_top_curve[t] / 16;
        bottom_row = s.band_bottom_curve[t] / 16;
      }
      draw_band(top_row, bottom_row);
      host::present_frame();
    }
  }
  d.display_start = 0;
}

}  // namespace parts
