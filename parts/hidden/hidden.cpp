// hidden.cpp -- the Hidden Part: a star field flying at the viewer in four bit-planes,
// the upper half the current frame of a 64-frame ring, the lower half the frame of 32 frames
// ago mirrored; on the odd rows a window where two pages of text rise, stay and sink away.
// Runs until the quit.
#include <cstring>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/hidden/hidden_internal.h"
#include "parts/parts.h"

namespace parts::hidden {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kRandMul = 214013, kRandAdd = 2531011;
constexpr int32_t kPreRollFrames = 100;
constexpr uint16_t kStillFrom = 901;  // frames 901..1199 replay the ring without new stars
constexpr int32_t kFarDepth = 180, kMidDepth = 110, kRespawnDepth = 240;
constexpr int32_t kEchoAhead = 17;   // echoes go 17 and 18 slots ahead
constexpr int32_t kClearAhead = 18;  // and the slot 18 ahead is emptied first
constexpr int32_t kFadeSteps = 32;   // fade_count 0..32: 33 palette frames
constexpr int32_t kWindowBase = 300, kWindowBottomClear = 295;

HiddenState state;

// Each byte of a plane as its eight pixels' bit (0 or 1) in memory order, leftmost first;
// built once.
static uint8_t bit_spread[256][8];
static bool bit_spread_ready;

// ---------------------------------------------------------------------------------------------
// Stars
// ---------------------------------------------------------------------------------------------

int16_t random_coordinate() {
  uint32_t& s = state.star_seed;
  uint64_t product = static_cast<uint64_t>(s) * kRandMul;
  s = s * kRandMul + kRandAdd;
  return static_cast<int16_t>(static_cast<int32_t>((product >> 32) & 1023) - 512);
}

static void plot(uint8_t* plane, int32_t sx, int32_t sy) {
  plane[kRowBytes * sy + sx / 8] |= static_cast<uint8_t>(0x80 >> (sx & 7));
}

// Moves star k on by one frame; plots it into slot when its countdown index i is at or above
// visible_count. Returns which planes took it: bit 0 plane A, bit 1 plane B.
static int32_t move_star(int32_t k, int32_t i, uint8_t* slot) {
  HiddenState& s = state;
  Star& star = s.star_records[k];
  star.z = static_cast<uint16_t>((star.z - 2) & 255);
  if (star.z > kRespawnDepth) {
    star.x = random_coordinate();
    star.y = random_coordinate();
    return 0;
  }
  if (i < s.visible_count) return 0;
  int32_t sy = ((s.depth_scale_y[star.z] * star.y) >> 14) + 100;
  int32_t sx = ((s.depth_scale_x[star.z] * star.x) >> 14) + 160;
  if (sy < 0 || sy >= kFieldRows || sx < 0 || sx >= 320) return 0;
  int32_t planes = star.z >= kFarDepth ? 1 : star.z >= kMidDepth ? 2 : 3;
  if (planes & 1) plot(slot, sx, sy);
  if (planes & 2) plot(slot + kSlotPlaneB, sx, sy);
  return planes | (sx << 8) | (sy << 20);
}

// A slot is emptied 18 frames before it comes round again: after the frame 32 on has shown it
// mirrored, before the first echo goes into it. So a slot shows one frame's stars and their
// echoes, not every star plotted into it since the start, which would fill the field solid.
static void clear_coming_slot() {
  HiddenState& s = state;
  std::memset(s.star_ring[(s.ring_index + kClearAhead) % kRingSlots], 0, kSlotBytes);
}

void star_phase_a() {
  HiddenState& s = state;
  clear_coming_slot();
  if (s.visible_count != 0) s.visible_count = static_cast<uint16_t>(s.visible_count - 1);
  uint8_t* slot = s.star_ring[s.ring_index];
  for (int32_t k = 0; k < kStars / 2; k++) move_star(k, kStars / 2 - 1 - k, slot);
}

void star_phase_b() {
  HiddenState& s = state;
  clear_coming_slot();
  if (s.visible_count != 0) s.visible_count = static_cast<uint16_t>(s.visible_count - 4);
  uint8_t* slot = s.star_ring[s.ring_index];
  int32_t e = (s.ring_index + kEchoAhead) % kRingSlots;
  for (int32_t k = 0; k < kStars; k++) {
    int32_t hit = move_star(k, kStars - 1 - k, slot);
    if (!(hit & 3)) continue;
    int32_t sx = (hit >> 8) & 0xFFF, sy = hit >> 20;
    if (hit & 1) plot(s.star_ring[e] + kSlotPlaneB, sx, sy);  // A echoes into B of slot e
    if (hit & 2) plot(s.star_ring[e + 1], sx, sy);            // B into A of the slot after
  }
}

static void advance_ring() {
  HiddenState& s = state;
  s.ring_index = static_cast<uint16_t>((s.ring_index + 1) % kRingSlots);
}

void init_hidden() {
  HiddenState& s = state;
  std::memset(s.display_planes, 0, sizeof s.display_planes);
  std::memset(s.star_ring, 0, sizeof s.star_ring);
  for (int32_t k = 0; k < kStars; k++) {
    Star& star = s.star_records[k];
    star.z = static_cast<uint16_t>((k & 255) == 0 ? 0 : (k & 255) - 1);
    star.x = random_coordinate();
    star.y = random_coordinate();
  }
  for (uint32_t j = 0; j < 256; j++) {
    s.depth_scale_y[j] = static_cast<int16_t>((7077888u / (150 + 4 * j)) / 2);
    s.depth_scale_x[j] = static_cast<int16_t>((9437184u / (150 + 4 * j)) / 2);
  }
  s.visible_count = 512;
  s.open_counter = -9999;
  s.close_counter = 10000;
  s.fade_count = 0;
  for (int32_t f = 0; f < kPreRollFrames; f++) {
    advance_ring();
    star_phase_a();
  }
}

// ---------------------------------------------------------------------------------------------
// The picture
// ---------------------------------------------------------------------------------------------

static void clear_row(int32_t plane, int32_t row) {
  std::memset(state.display_planes[plane] + row * kRowBytes, 0, kRowBytes);
}

void draw_text_window() {
  HiddenState& s = state;
  if (s.open_counter < kWindowFull) s.open_counter++;
  if (s.close_counter > 0) s.close_counter--;
  int32_t h = s.open_counter < s.close_counter ? s.open_counter : s.close_counter;
  if (h <= 0) return;
  if (h == 1) h = 2;
  int32_t r = kWindowBase - 2 * h;
  for (int32_t p = 0; p < 4; p++) clear_row(p, r - 1);
  clear_row(0, r + 1);
  if (h == 2) {
    clear_row(0, r + 2);
    return;
  }
  for (int32_t p = 1; p < 4; p++) clear_row(p, r + 1);
  if (h == 3) return;
  if (h == 4) {
    clear_row(0, r + 3);
    return;
  }
  const uint8_t* page = DATA_BLOB(hidden_text_pages_bin).bytes + s.page_offset;
  for (int32_t j = 0; j <= h - 5; j++) {
    int32_t at = (r + 3 + 2 * j) * kRowBytes;
    const uint8_t* src = page + kPageRowBytes * j;
    std::memcpy(s.display_planes[0] + at, src, kRowBytes);
    std::memcpy(s.display_planes[1] + at, src + kRowBytes, kRowBytes);
    std::memcpy(s.display_planes[2] + at, src + kRowBytes, kRowBytes);
  }
  clear_row(0, kWindowBottomClear);
}

void planes_to_display() {
  if (!bit_spread_ready) {
    for (int32_t b = 0; b < 256; b++)
      for (int32_t j = 0; j < 8; j++) bit_spread[b][j] = static_cast<uint8_t>((b >> (7 - j)) & 1);
    bit_spread_ready = true;
  }
  const HiddenState& s = state;
  uint8_t* out = host::display.display_memory;
  for (int32_t i = 0; i < kScreenRows * kRowBytes; i++, out += 8) {
    uint64_t p0, p1, p2, p3;
    std::memcpy(&p0, bit_spread[s.display_planes[0][i]], 8);
    std::memcpy(&p1, bit_spread[s.display_planes[1][i]], 8);
    std::memcpy(&p2, bit_spread[s.display_planes[2][i]], 8);
    std::memcpy(&p3, bit_spread[s.display_planes[3][i]], 8);
    uint64_t colours = p0 | p1 << 1 | p2 << 2 | p3 << 3;  // no byte carries into the next
    std::memcpy(out, &colours, 8);
  }
}

// While fade_count <= 32: the star colours rise towards their full brightness; the text
// colours are set at full from the first frame.
static void fade_palette() {
  HiddenState& s = state;
  if (s.fade_count > kFadeSteps) return;
  int32_t f = 8 * (s.fade_count + 1);
  if (f > 255) f = 255;
  s.fade_count++;
  const int32_t stars[3][3] = {{17, 21, 26}, {25, 32, 38}, {42, 53, 63}};
  const uint8_t text[3][3] = {{10, 20, 35}, {20, 30, 45}, {30, 40, 60}};
  host::dac_set_write_index(0);
  for (int32_t c = 0; c < 3; c++) host::dac_write(0);
  for (const auto& e : stars)
    for (int32_t c = 0; c < 3; c++) host::dac_write(f * e[c] >> 8);
  for (int32_t c = 0; c < 3; c++) host::dac_write(0);
  for (const auto& e : text)
    for (int32_t c = 0; c < 3; c++) host::dac_write(e[c]);  // leaves the port at entry 8
}

void hidden_frame() {
  HiddenState& s = state;
  fade_palette();
  uint16_t n = ++s.frame_number;
  advance_ring();
  if (n == kFirstPage) {
    s.close_counter = 1500;
    s.page_offset = kPageRowBytes;
    s.open_counter = -256;
  } else if (n == kSecondPage) {
    s.open_counter = -256;
    s.page_offset = 101 * kPageRowBytes;
    s.close_counter = 1500;
    star_phase_b();
  } else if (n == kRefill) {
    s.visible_count = kStars;
    star_phase_b();
  } else if (n > kFirstPage) {
    star_phase_b();
  } else if (n < kStillFrom) {
    star_phase_a();
  }
  // The stars into the even rows: the current slot above, the one of 32 frames ago mirrored.
  const uint8_t* now = s.star_ring[s.ring_index];
  const uint8_t* then = s.star_ring[(s.ring_index + kRingSlots - 32) % kRingSlots];
  for (int32_t r = 0; r < kFieldRows; r++) {
    int32_t up = 2 * r * kRowBytes, down = (kScreenRows - 2 - 2 * r) * kRowBytes;
    std::memcpy(s.display_planes[0] + up, now + r * kRowBytes, kRowBytes);
    std::memcpy(s.display_planes[1] + up, now + kSlotPlaneB + r * kRowBytes, kRowBytes);
    std::memcpy(s.display_planes[0] + down, then + r * kRowBytes, kRowBytes);
    std::memcpy(s.display_planes[1] + down, then + kSlotPlaneB + r * kRowBytes, kRowBytes);
  }
  draw_text_window();
  planes_to_display();
}

}  // namespace parts::hidden

namespace parts {

// The part: a fresh start of every table and counter, then a frame a tick until the quit.
void hidden_part() {
  using namespace hidden;
  std::memset(host::display.display_memory, 0, sizeof host::display.display_memory);
  std::memset(&state, 0, sizeof state);  // plain data: every field zero
  init_hidden();
  for (;;) {
    host::wait_frame();
    hidden_frame();
    host::present_frame();
    if (host::quit_flag) return;
  }
}

}  // namespace parts
