// plasma.cpp -- two plasma layers woven in a checkerboard at 320 x 400, changing their
// look three times with the music (each time sliding down out of the screen and fading back in
// new colours), then the plasma-textured cube (cube.cpp).
#include <cmath>
#include <cstring>

#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/parts.h"
#include "parts/plasma/plasma_internal.h"

namespace parts::plasma {

// ---------------------------------------------------------------------------------------------
// Tables and state
// ---------------------------------------------------------------------------------------------

constexpr int kScreenWidth = 320, kScreenRows = 400;
// One counter, slide_phase, times a whole stage change: 2..64 slide the picture down, 65 swaps in
// the new phases, 66..96 are 31 fade steps, and 97 ends it. The opening fade enters at 128, above
// the pause range, so it gets 127 steps, 129..255.
constexpr int kSlideTop = 60, kSlideEnd = 64, kSwapPhase = 65, kFadeEnd = 256;
constexpr int kFadePauseFirst = 97, kFadePauseLast = 127;  // the short fades stop at 96

const uint8_t kPlasmaHump[64] = {0,  1,  1,  1,  1,  1,  2,  2,  3,  3,  4,  5,  6,  7,  8,  9,
                                 10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 23, 24, 25, 27, 28, 30,
                                 31, 33, 35, 36, 38, 39, 40, 42, 43, 45, 46, 47, 49, 50, 51, 52,
                                 53, 54, 55, 56, 57, 58, 59, 60, 60, 61, 61, 62, 62, 62, 62, 62};

// Indexed by slide_phase up to 64, hence 65 entries. The last one, 404, lies below the 400 rows,
// so the picture is wholly gone before the swap.
const uint16_t kPlasmaSlide[65] = {60,  60,  60,  60,  61,  62,  63,  64,  65,  66,  68,  70,  72,
                                   74,  76,  78,  81,  84,  87,  90,  93,  96,  100, 104, 108, 112,
                                   116, 121, 125, 130, 135, 140, 146, 151, 157, 162, 168, 174, 181,
                                   187, 194, 201, 208, 215, 222, 229, 237, 245, 253, 261, 269, 278,
                                   287, 295, 304, 313, 323, 332, 342, 352, 362, 372, 382, 393, 404};

// Row 0 is loaded by plasma_part, rows 1..3 by the stage changes. Row 3 never reaches a layer,
// because the scene returns right after that swap.
const int32_t kPlasmaPhaseSets[4][8] = {
    {1000, 2000, 3000, 4000, 3500, 2300, 3900, 3670},
    {1000, 2000, 4000, 4000, 1500, 2300, 3900, 1670},
    {3500, 1000, 3000, 1000, 3500, 3300, 2900, 2670},
    {1000, 2000, 3000, 4000, 3500, 2300, 3900, 3670},
};

const int32_t kPlasmaStageTicks[kStages] = {723, 1491, 1875};

PlasmaTables plasma_tables;
PlasmaState state;

void build_plasma_tables() {
  static bool built = false;
  if (built) return;
  // One period of each, then stored over (the index sums run past 4096).
  const double k = 2 * 3.14159265358979323846 / 4096;
  for (int i = 0; i < 4096; i++) {
    uint8_t wave = static_cast<uint8_t>(
        std::floor(64 + 55 * std::sin(k * i) + 5 * std::sin(6 * k * i) + 4 * std::sin(21 * k * i)));
    uint16_t warp_1 = static_cast<uint16_t>(std::floor(
        512 + 440 * std::sin(k * i) + 64 * std::sin(5 * k * i) + 16 * std::sin(15 * k * i)));
    uint16_t warp_2 = static_cast<uint16_t>(std::floor(
        1024 + 880 * std::sin(k * i) + 80 * std::sin(4 * k * i) + 48 * std::sin(17 * k * i)));
    // The table lengths are whole multiples of the 4096 period, so masking an index with 16383 or
    // 8191 never breaks the wave.
    for (int copy = 0; copy < 4; copy++) plasma_tables.wave[i + 4096 * copy] = wave;
    for (int copy = 0; copy < 2; copy++) {
      plasma_tables.warp_1[i + 4096 * copy] = warp_1;
      plasma_tables.warp_2[i + 4096 * copy] = warp_2;
    }
  }
  built = true;
}

void build_delta_sets() {
  PlasmaState& s = state;
  for (int e = 0; e < 256; e++) {
    // The 256 colours form four ramps of 64. h rises 0..62 and g is the same curve read backwards,
    // so a component that rises in one block can fall smoothly in the next.
    int i = e & 63, h = kPlasmaHump[i], g = kPlasmaHump[63 - i], block = e >> 6;
    int t[3][3];
    switch (block) {
      case 0:
        t[0][0] = h, t[0][1] = 0, t[0][2] = 0;
        t[1][0] = h, t[1][1] = 0, t[1][2] = 0;
        t[2][0] = 0, t[2][1] = 0, t[2][2] = 0;
        break;
      case 1:
        t[0][0] = g, t[0][1] = 0, t[0][2] = 0;
        t[1][0] = g, t[1][1] = 0, t[1][2] = h;
        t[2][0] = h / 2, t[2][1] = h / 2, t[2][2] = h / 2;
        break;
      case 2:
        t[0][0] = 0, t[0][1] = 0, t[0][2] = h;
        t[1][0] = 0, t[1][1] = h, t[1][2] = g;
        t[2][0] = g / 2, t[2][1] = g / 2, t[2][2] = g / 2;
        break;
      default:
        t[0][0] = h, t[0][1] = 0, t[0][2] = g;
        t[1][0] = h, t[1][1] = 62, t[1][2] = h;
        t[2][0] = 0, t[2][1] = 0, t[2][2] = 0;
    }
    for (int c = 0; c < 3; c++) {
      // Always negative, from -126 to -2 in 1/256 units. Over the 127 steps of the opening fade, a
      // table value of 0 moves the component by about -62.5 and 62 by about -1.
      s.deltas[0][3 * e + c] = static_cast<int16_t>(2 * t[0][c] - 126);
      // Scaled for the 31-step fades that start from black: a table value of 62 gives 496 per
      // step, and 496 * 31 / 256 is about 60.
      s.deltas[1][3 * e + c] = static_cast<int16_t>(8 * t[1][c]);
      s.deltas[2][3 * e + c] = static_cast<int16_t>(8 * t[2][c]);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void compute_layer(uint8_t (*rows)[kPlasmaColumns], const int32_t* p) {
  const PlasmaTables& t = plasma_tables;
  for (int y = 0; y < kPlasmaRows; y++) {
    uint8_t* out = rows[y];
    for (int k = 0; k < kPlasmaColumns; k++) {
      // Each column stands for four screen pixels. The warp value displaces the position at which
      // the wave is read, which bends the bands.
      int u = t.warp_1[(p[3] + 16 * k + y) & 8191];
      int first = t.wave[(u + 320 - 4 * k + p[2] + 2 * y) & 16383];
      // The sum can go below zero: phase 0, k = 83, y = 0 gives -12, which the mask turns into
      // 8180, the same point of the period.
      int w = t.warp_2[(p[1] + 320 - 4 * k + y) & 8191];
      int second = t.wave[(w + p[0] + 8 * k) & 16383];
      // Two wave values of at most 125 add up to at most 250, so the colour index cannot overflow
      // the byte.
      out[k] = static_cast<uint8_t>(first + second);
    }
  }
}

void weave(uint8_t* screen, int32_t top) {
  const PlasmaState& s = state;
  // A top of 400 or more draws nothing. There is no clipping above, so top must not be negative.
  for (int y = 0; y < kPlasmaRows && top + y < kScreenRows; y++) {
    const uint8_t* even = (y & 1) == 0 ? s.layer_b[y] : s.layer_a[y];  // x + y even: layer B
    const uint8_t* odd = (y & 1) == 0 ? s.layer_a[y] : s.layer_b[y];
    uint8_t* out = screen + (top + y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; x += 2) {
      // Uses columns 2..81 of the 84. x is even, so both pixels of the pair read the same column,
      // each from its own layer.
      out[x] = even[2 + x / 4];
      out[x + 1] = odd[2 + (x + 1) / 4];
    }
  }
}

void fade_step(uint8_t* fade, const int16_t* delta) {
  for (int i = 0; i < 768; i++) {
    // Read as unsigned, a negative delta still adds correctly modulo 256: -126 is 0xFF82, so the
    // high byte adds 255 (that is, -1) and the low byte adds 130 to the fraction.
    uint16_t d = static_cast<uint16_t>(delta[i]);
    int fraction = fade[768 + i] + (d & 255);
    fade[768 + i] = static_cast<uint8_t>(fraction);
    fade[i] = static_cast<uint8_t>(fade[i] + (d >> 8) + (fraction >> 8));
  }
}

// ---------------------------------------------------------------------------------------------
// The plasma sub-scene
// ---------------------------------------------------------------------------------------------

// Advances each phase by its step, modulo 4096.
static void advance(int32_t* p, int d1, int d2, int d3, int d4) {
  // The mask also wraps negative steps: 1 - 3 becomes 4094.
  p[0] = (p[0] + d1) & 4095;
  p[1] = (p[1] + d2) & 4095;
  p[2] = (p[2] + d3) & 4095;
  p[3] = (p[3] + d4) & 4095;
}

static void take_pending() {
  PlasmaState& s = state;
  std::memcpy(s.phase_b, s.pending, sizeof s.phase_b);
  std::memcpy(s.phase_a, s.pending + 4, sizeof s.phase_a);
}

void plasma_scene() {
  PlasmaState& s = state;
  host::DisplayState& d = host::display;
  host::reset_display(kScreenWidth, kScreenRows, 0.0f);
  if (!fx::wait_until([] { return music::music_sync_value() >= 0; })) return;
  // Taken after the wait, so the stage thresholds count from the music's cue and not from the
  // start of the part.
  uint32_t t0 = music::audible_tick_count();
  build_delta_sets();
  s.slide_phase = 128;
  s.top = kSlideTop;
  take_pending();
  s.delta = s.deltas[0];
  s.delta_sets_used = 1;
  if (host::quit_flag) return;
  for (;;) {
    // A stage change: black colours, the slide, the next look waiting for the swap. There is
    // no threshold after the third.
    if (s.stage<kStages&& static_cast<int32_t>(music::audible_tick_count() - t0)>
            kPlasmaStageTicks[s.stage]) {
      // Only the buffer goes black here. The palette is not uploaded until phase 65, so the slide
      // still shows the old colours. The fraction bytes keep their remainders, worth less than one
      // colour unit.
      std::memset(s.fade, 0, 768);
      s.slide_phase = 1;
      s.stage++;
      std::memcpy(s.pending, kPlasmaPhaseSets[s.stage], sizeof s.pending);
      // Sets 1 and 2 serve the first two changes. The third finds none left, and the count of 4 it
      // leaves behind marks the last slide.
      s.delta = s.delta_sets_used < 3 ? s.deltas[s.delta_sets_used] : nullptr;
      s.delta_sets_used++;
    }
    // Reached one frame after phase 65 of the last change, when the black palette has been
    // uploaded, so the scene ends on black.
    if (s.delta_sets_used == 4 && s.slide_phase > kSlideEnd) return;
    compute_layer(s.layer_a, s.phase_a);
    compute_layer(s.layer_b, s.phase_b);
    if (s.slide_phase != 0) {
      // Counted up before use, so a change that sets 1 starts at entry 2 of the slide table.
      int p = ++s.slide_phase;
      if (p <= kSlideEnd) {
        s.top = kPlasmaSlide[p];
      } else if (p < kFadeEnd && (p < kFadePauseFirst || p > kFadePauseLast)) {
        d.upload_source = s.fade;
        d.upload_pending = 1;
        s.top = kSlideTop;
        // The layers of this frame were computed from the old phases and are back at row 60, but
        // the palette uploaded below is all black, which hides the jump. Fading starts on the next
        // frame.
        if (p == kSwapPhase)
          take_pending();
        else if (s.delta)
          fade_step(s.fade, s.delta);
      } else {
        s.slide_phase = 0;
      }
    }
    if (d.upload_pending) {
      fx::set_palette_block(s.fade, 0, 256);
      d.upload_pending = 0;
    }
    advance(s.phase_a, -3, -2, 1, 2);
    advance(s.phase_b, -1, -2, 2, 3);
    // The weave writes only its own rows, so without the clear the sliding picture would leave its
    // old rows behind above it.
    std::memset(d.display_memory, 0, kScreenWidth * kScreenRows);
    weave(d.display_memory, s.top);
    // Present, then wait: the picture goes out as soon as it is drawn.
    host::present_frame();
    host::wait_frame();
    if (host::quit_flag) return;
  }
}

}  // namespace parts::plasma

namespace parts {

// The plasma, then the cube; the display is left in the 320 x 400 mode with the sharp blend.
void plasma_part() {
  using namespace plasma;
  PlasmaState& s = state;
  // Zeroes the stage, the delta count and the fade bytes, so the part can run again from the
  // start. The pending phases must be filled after this.
  s = {};
  std::memcpy(s.pending, kPlasmaPhaseSets[0], sizeof s.pending);
  take_pending();
  reset_cube();
  std::memset(host::display.display_memory, 0, host::kDisplayBytes);
  build_plasma_tables();
  build_cube_tables();
  plasma_scene();
  cube_scene();
  host::reset_display(320, 400, 0.8f);
}

}  // namespace parts
