// mirror_planes.cpp -- the first half: two small bit-plane pictures mirrored four-fold into
// 640 x 400, a 320 x 200 window onto them turned into palette indices every frame. A running
// light chases through the band picture's eight colours and whitens; then the window wanders
// while a wobbling window onto concentric rings (the fourth plane) lays a moire lens over it
// under rotating palettes; a white flash, and a curtain that clears the screen strip by strip
// on the beat. The gratings and the picture slide-in follow.
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/mirror_planes/mirror_planes_internal.h"
#include "parts/parts.h"

namespace parts::mirror_planes {

// ---------------------------------------------------------------------------------------------
// Constants and globals
// ---------------------------------------------------------------------------------------------

constexpr int kChaseIterations = 256;        // the last one only sets the palette
constexpr int kChaseCentre = 100 * 80 + 20;  // row 100, x 160: the middle of the 640 x 400
constexpr uint32_t kLensTicks = 925;
constexpr int kWobbleStartFrame = 350;
constexpr int kLensCopyBytes = 44;
constexpr int kStripWidth = 80, kStripSteps = 21;
constexpr int kFlashMix[4] = {32, 64, 192, 256};

// Base colours of the overlap palettes by the number of gratings covering a pixel.
constexpr uint8_t kOverlapBase[5][3] = {
    {0, 0, 0}, {21, 19, 25}, {29, 25, 33}, {38, 35, 42}, {47, 44, 51}};
// The curtain's grey-blue ramp of entries 0..15.
constexpr uint8_t kCurtainRamp[48] = {
    0,  0,  0,  3,  3,  4,  6,  7,  8,  9,  10, 12, 12, 14, 16, 15, 17, 20, 18, 21, 24, 21, 24, 28,
    24, 28, 32, 27, 31, 36, 30, 35, 40, 33, 38, 44, 36, 42, 48, 39, 45, 52, 42, 49, 56, 45, 52, 60};

MirrorPlanesState state;

// The second phase's path and lens (all start at 0 but the lens path angle).
struct LensState {
  int32_t view_offset = 0, view_bit = 0;
  int32_t lens_x = 0, lens_row_offset = 0;
  int32_t wave_phase = 0, view_angle = 0, lens_angle = 211;
  int32_t amplitude = 0, sub_counter = 0, frame_counter = 0;
  int32_t palette_position = 0, palette_step = 0;
};

// ---------------------------------------------------------------------------------------------
// Tables and pictures
// ---------------------------------------------------------------------------------------------

void build_tables() {
  MirrorPlanesState& s = state;
  for (int k = 0; k < 16; k++)
    for (int f = 0; f < 16; f++) {
      const uint8_t* base = kOverlapBase[__builtin_popcount(static_cast<unsigned>(f))];
      int r = base[0] * (k + 10) / 10, g = base[1] * (7 * k / 9 + 10) / 10,
          b = base[2] * (5 * k / 9 + 10) / 10;
      s.overlap_palettes[k][f * 3] = static_cast<uint8_t>(r > 63 ? 63 : r);
      s.overlap_palettes[k][f * 3 + 1] = static_cast<uint8_t>(g > 63 ? 63 : g);
      s.overlap_palettes[k][f * 3 + 2] = static_cast<uint8_t>(b > 63 ? 63 : b);
    }
  for (int a = 0; a < 16; a++)
    for (int d = 0; d < 256; d++) {
      int signed_d = static_cast<int8_t>(d);
      s.wobble_scale[a][d] = static_cast<int8_t>(a == 15 ? signed_d : a * signed_d / 15);
    }
  for (int v = 0; v < 256; v++) {
    int f = 0, parity = 0;
    for (int i = 7; i >= 0; i--) {
      parity ^= v >> i & 1;
      f |= parity << i;
    }
    s.xor_fill[v] = static_cast<uint8_t>(f);
    s.xor_carry[v] = static_cast<uint8_t>(f & 1 ? 0x80 : 0);
  }
}

// Byte v with its bit order reversed.
static uint8_t reverse_bits(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; i++) r = static_cast<uint8_t>(r | ((v >> i & 1) << (7 - i)));
  return r;
}

void mirror_plane(uint8_t* plane, const uint8_t* source) {
  for (int y = 0; y < kSourceRows; y++) {
    uint8_t* row = plane + y * kPlaneBytesPerRow;
    const uint8_t* src = source + y * kSourceBytesPerRow;
    for (int j = 0; j < kSourceBytesPerRow; j++) {
      row[j] = src[j];
      row[kSourceBytesPerRow + j] = reverse_bits(src[kSourceBytesPerRow - 1 - j]);
    }
    std::memcpy(plane + (kPlaneRows - 1 - y) * kPlaneBytesPerRow, row, kPlaneBytesPerRow);
  }
}

void shift_ring_copies() {
  MirrorPlanesState& s = state;
  for (int k = 1; k < kRingCopies; k++) {
    const uint8_t* from = s.ring_copies[0];
    uint8_t* to = s.ring_copies[k];
    to[0] = static_cast<uint8_t>(from[0] >> k);
    for (int i = 1; i < kPlaneBytes; i++)
      to[i] = static_cast<uint8_t>(from[i] >> k | from[i - 1] << (8 - k));
  }
}

void convert_window(int32_t offset, int32_t bit) {
  MirrorPlanesState& s = state;
  uint8_t* out = host::display.display_memory;
  for (int r = 0; r < kScreenRows; r++) {
    const uint8_t* p[4];
    for (int k = 0; k < 4; k++) p[k] = s.band_planes[k] + offset + r * kPlaneBytesPerRow;
    for (int j = 0; j < kScreenWidth / 8; j++, out += 8) {
      uint64_t pixels = 0;
      for (int k = 0; k < 4; k++) {
        uint8_t v = static_cast<uint8_t>(p[k][j] << bit | (bit ? p[k][j + 1] >> (8 - bit) : 0));
        pixels |= kSpread.bits[v] << k;
      }
      std::memcpy(out, &pixels, 8);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Palette pieces
// ---------------------------------------------------------------------------------------------

// Entries 0..7 and 8..15: the chase table from byte q, faded by i (8.8 up to 256, then towards
// white).
static void chase_palette(int q, int i) {
  const uint8_t* table = DATA_BLOB(mirror_planes_chase_palette_table_bin).bytes;
  uint8_t out[48];
  for (int c = 0; c < 24; c++) {
    int v = table[q + c];
    out[c] = out[24 + c] = static_cast<uint8_t>(i <= 256           ? v * i >> 8
                                                : v + i - 256 > 63 ? 63
                                                                   : v + i - 256);
  }
  fx::set_palette_block(out, 0, 16);
}

// Entries 0..15 = saved mixed towards white by a (0 saved .. 256 white).
static void mix_to_white(const uint8_t* saved, int a) {
  uint8_t out[48];
  for (int c = 0; c < 48; c++) out[c] = static_cast<uint8_t>((a * 63 + (256 - a) * saved[c]) >> 8);
  fx::set_palette_block(out, 0, 16);
}

// Four frames from the palette now to white.
static void flash_to_white() {
  uint8_t saved[48];
  fx::read_palette(saved, 0, 16);
  for (int a : kFlashMix) {
    host::wait_frame();
    mix_to_white(saved, a);
    host::present_frame();
  }
}

// ---------------------------------------------------------------------------------------------
// Phases
// ---------------------------------------------------------------------------------------------

// Phase 1: 256 iterations, 255 presented.
static void running_light() {
  int q = 0, i = 0;
  for (int frame = 1;; frame++) {
    host::wait_frame();
    q = q - 3 < 0 ? 21 : q - 3;
    i = i + 2 > 512 ? 512 : i + 2;
    chase_palette(q, i);
    if (frame == kChaseIterations) return;
    convert_window(kChaseCentre, 0);
    host::present_frame();
    if (host::quit_flag) return;
  }
}

// Phase 2: until 925 music ticks after t0.
static void moire_lens(uint32_t t0) {
  MirrorPlanesState& s = state;
  const int16_t* sine = fx::sine_1024;
  const uint8_t* table_a = DATA_BLOB(mirror_planes_lens_palette_table_a_bin).bytes;
  const uint8_t* table_b = DATA_BLOB(mirror_planes_lens_palette_table_b_bin).bytes;
  LensState l;
  while (!host::quit_flag && music::audible_tick_count() - t0 < kLensTicks) {
    host::wait_frame();
    int b = l.palette_step + l.palette_position;
    if (b < 0) b = 21;
    l.palette_position = b < 24 ? b : 0;
    fx::set_palette_block(table_a + l.palette_position, 0, 8);
    fx::set_palette_block(table_b + l.palette_position, 8, 8);
    // The lens rows, each shifted by its wave.
    l.wave_phase = (l.wave_phase + 14) & 2047;
    for (int r = 0; r < kScreenRows; r++) {
      int t = sine[((l.wave_phase + 18 * (r + 1)) >> 1) & 1023] >> 3;
      int w = s.wobble_scale[l.amplitude][t & 255];
      int e = w - l.view_bit + l.lens_x;
      std::memcpy(s.band_planes[3] + l.view_offset + kPlaneBytesPerRow * r,
                  s.ring_copies[7 - (e & 7)] + l.lens_row_offset + kPlaneBytesPerRow * r + (e >> 3),
                  kLensCopyBytes);
    }
    convert_window(l.view_offset, l.view_bit);
    host::present_frame();
    int row = music::audible_row();
    if ((row & 7) == 0 || (row & 7) == 4) l.palette_step = -3;
    l.view_angle = (l.view_angle + 5) & 1023;
    int view_x = (sine[l.view_angle] >> 2) + 160;
    int view_y = (sine[(l.view_angle + 256) & 1023] >> 2) + 100;
    l.view_offset = view_y * kPlaneBytesPerRow + (view_x >> 3);
    l.view_bit = view_x & 7;
    l.lens_angle = (l.lens_angle + 7) & 1023;
    l.lens_x = (sine[l.lens_angle] >> 2) + 160;
    l.lens_row_offset = ((sine[(l.lens_angle + 256) & 1023] >> 2) + 100) * kPlaneBytesPerRow;
    if (l.frame_counter >= kWobbleStartFrame) {
      l.sub_counter++;
      if ((l.sub_counter & 15) == 0 && l.amplitude < 15) l.amplitude++;
    }
    l.frame_counter++;
  }
}

// White flash, then the curtain: four strips cleared row band by row band, each on the beat.
static void flash_and_curtain() {
  uint8_t* mem = host::display.display_memory;
  flash_to_white();
  std::memset(mem, 15, kScreenWidth * kScreenRows);
  fx::wait_until([] { return curtain_cue(music::music_sync_value()); });
  fx::wait_until([] { return beat_row(music::audible_row()); });
  for (int x0 = 0; x0 < kScreenWidth && !host::quit_flag; x0 += kStripWidth) {
    for (int k = 1; k <= kStripSteps; k++) {
      for (int y = k * (k - 1) / 2; y < k * (k + 1) / 2; y++)
        std::memset(mem + y * kScreenWidth + x0, 0, kStripWidth);
      int a = 256 - 32 * (k - 1);
      host::wait_frame();
      mix_to_white(kCurtainRamp, a < 0 ? 0 : a);
      host::present_frame();
    }
    fx::wait_until([] { return beat_row(music::audible_row()); });
    flash_to_white();
  }
}

}  // namespace parts::mirror_planes

namespace parts {

// The part: start-up and the music wait, running light, moire lens, flash and curtain, then the
// gratings and the picture slide-in.
void mirror_planes_part() {
  using namespace mirror_planes;
  MirrorPlanesState& s = state;
  std::memset(&s, 0, sizeof s);
  std::memset(host::display.display_memory, 0, sizeof host::display.display_memory);
  build_tables();
  fx::wait_until([] { return start_cue(music::music_sync_value()); });
  uint32_t t0 = music::audible_tick_count();
  const uint8_t* band = DATA_BLOB(mirror_planes_band_planes_picture_bin).bytes;
  for (int k = 0; k < 3; k++) {
    uint8_t source[kSlotBytes];
    for (int y = 0; y < kSourceRows; y++)
      std::memcpy(source + y * kSourceBytesPerRow, band + y * 120 + k * kSourceBytesPerRow,
                  kSourceBytesPerRow);
    mirror_plane(s.band_planes[k], source);
  }
  std::memset(s.band_planes[3], 0, kPlaneBytes);

  running_light();
  mirror_plane(s.ring_copies[0], DATA_BLOB(mirror_planes_mono_rings_picture_bin).bytes);
  shift_ring_copies();
  if (!host::quit_flag) {
    moire_lens(t0);
    flash_and_curtain();
  }
  std::memset(host::display.display_memory, 0, sizeof host::display.display_memory);
  run_gratings();
  run_slide_in();
}

}  // namespace parts
