// gratings.cpp -- the mirrored planes, middle: a rotating grating of eleven bars drawn as a one-bit
// shape, filled by XOR parity and kept in a ring of echo planes, so every frame shows it with three
// of its earlier selves; a pixel's colour counts how many cover it, and the palette flashes on the
// beat. Three phases: a slow turn, a bouncing size, and a circling centre that ends in a slide out
// to the right.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "fx/fx.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/mirror_planes/mirror_planes_internal.h"

namespace parts::mirror_planes {

// ---------------------------------------------------------------------------------------------
// Constants and types
// ---------------------------------------------------------------------------------------------

constexpr int kBars = 11;
constexpr int kMaxPoints = 16;  // a quadrilateral clipped twice

// How one phase moves its grating.
struct GratingPhase {
  int32_t frames;        // palette steps, the first one included
  int32_t angle;         // start
  bool accelerating;     // angle += trunc(a / 10), a = 10, 11, ...; else angle += 2
  int32_t size;          // start
  int32_t size_divisor;  // k = trunc(z / divisor)
  int32_t bounce_floor;
  int32_t slot_step;
  bool circling;  // centre circles and the picture slides out at the end
};
constexpr GratingPhase kPhases[3] = {
    {420, 45, false, 50, 1, 25, 1, false},
    {840, 50, true, 6400, 64, 0, 1, false},
    {980, 45, true, 6400, 64, 0, 2, true},
};
constexpr int kSlideFramesLeft = 333;  // the slide-out begins when fewer frames remain

// ---------------------------------------------------------------------------------------------
// Shape drawing
// ---------------------------------------------------------------------------------------------

void clear_shape() { std::memset(state.shape, 0, kSlotBytes); }

// Appends p unless it equals the last point appended.
static void append(Point* out, int* n, Point p) {
  if (*n > 0 && out[*n - 1].x == p.x && out[*n - 1].y == p.y) return;
  out[(*n)++] = p;
}

// Clips the closed polygon in (n points) against lo..hi on one axis (y when vertical), walking
// its edges from the last point; returns the count of out.
static int clip_polygon(const Point* in, int n, bool vertical, int32_t lo, int32_t hi, Point* out) {
  auto along = [vertical](const Point& p) { return vertical ? p.y : p.x; };
  // Moves p along the line towards other onto bound.
  auto move_to = [vertical](Point* p, const Point& other, int32_t bound) {
    if (vertical) {
      p->x += (other.x - p->x) * (bound - p->y) / (other.y - p->y);
      p->y = bound;
    } else {
      p->y += (other.y - p->y) * (bound - p->x) / (other.x - p->x);
      p->x = bound;
    }
  };
  int count = 0;
  for (int e = 0; e < n; e++) {
    Point a = in[(e + n - 1) % n], b = in[e];
    if ((along(a) < lo && along(b) < lo) || (along(a) > hi && along(b) > hi)) continue;
    if (along(a) < lo || along(a) > hi) move_to(&a, b, along(a) < lo ? lo : hi);
    if (along(b) < lo || along(b) > hi) move_to(&b, a, along(b) < lo ? lo : hi);
    append(out, &count, a);
    if (b.x != a.x || b.y != a.y) out[count++] = b;
  }
  if (count > 1 && out[count - 1].x == out[0].x && out[count - 1].y == out[0].y) count--;
  return count;
}

// Flips one pixel per row of the edge, rows top .. bottom - 1.
static void toggle_edge(Point a, Point b) {
  uint8_t* shape = state.shape;
  if (b.y < a.y) std::swap(a, b);
  int32_t h = b.y - a.y;
  if (h == 0) return;
  int32_t dx = std::abs(b.x - a.x), step = b.x > a.x ? 1 : -1;
  int32_t x = a.x, err = -(h / 2);
  for (int32_t y = a.y; y < b.y; y++) {
    shape[y * kSourceBytesPerRow + (x >> 3)] ^= static_cast<uint8_t>(0x80 >> (x & 7));
    err += dx;
    while (err >= 0) {
      x += step;
      err -= h;
    }
  }
}

void draw_quad(const Point corners[4]) {
  Point rows[kMaxPoints], both[kMaxPoints];
  int n = clip_polygon(corners, 4, true, 0, kScreenRows - 1, rows);
  if (n < 3) return;
  n = clip_polygon(rows, n, false, 0, kScreenWidth - 1, both);
  for (int e = 0; e < n; e++) toggle_edge(both[(e + n - 1) % n], both[e]);
}

void draw_grating(int32_t b, int32_t k, int32_t cx, int32_t cy) {
  const int16_t* sine = fx::sine_1024;
  int32_t S = sine[b & 1023], K = sine[(b + 256) & 1023], M = sine[(b - 512) & 1023];
  int32_t u = 96 * S / 5, v = 16 * K;
  int32_t q = 6 * K / 5 * k / 100, p = M * k / 100;
  int32_t X = u - 19 * q, Y = v - 19 * p;
  for (int bar = 0; bar < kBars; bar++) {
    const Point corners[4] = {
        {(X - 2 * q - 2 * u) / 16 + cx, (Y - 2 * p - 2 * v) / 16 + cy},
        {(X - 2 * u) / 16 + cx, (Y - 2 * v) / 16 + cy},
        {X / 16 + cx, Y / 16 + cy},
        {(X - 2 * q) / 16 + cx, (Y - 2 * p) / 16 + cy},
    };
    draw_quad(corners);
    X += 4 * q;
    Y += 4 * p;
  }
}

void fill_into_slot(int32_t t, int32_t u) {
  MirrorPlanesState& s = state;
  uint8_t* out = s.echo[t][u];
  for (int i = 0; i < kSlotBytes; i += kSourceBytesPerRow) {
    uint8_t carry = 0;
    for (int j = i; j < i + kSourceBytesPerRow; j++) {
      uint8_t in = s.shape[j] ^ carry;
      out[j] = s.xor_fill[in];
      carry = s.xor_carry[in];
    }
  }
}

void show_slot(int32_t u, int32_t margin) {
  MirrorPlanesState& s = state;
  uint8_t* mem = host::display.display_memory;
  uint8_t line[kScreenWidth];
  for (int y = 0; y < kScreenRows; y++) {
    const int o = y * kSourceBytesPerRow;
    for (int j = 0; j < kSourceBytesPerRow; j++) {
      uint64_t pixels = kSpread.bits[s.echo[0][u][o + j]] | kSpread.bits[s.echo[1][u][o + j]] << 1 |
                        kSpread.bits[s.echo[2][u][o + j]] << 2 |
                        kSpread.bits[s.echo[3][u][o + j]] << 3;
      std::memcpy(line + 8 * j, &pixels, 8);
    }
    uint8_t* row = mem + y * kScreenWidth;
    std::memset(row, 0, static_cast<size_t>(margin));
    std::memcpy(row + margin, line, static_cast<size_t>(kScreenWidth - margin));
  }
}

// ---------------------------------------------------------------------------------------------
// Phases
// ---------------------------------------------------------------------------------------------

// The beat level up to 15 when the audible row turns 7 (mod 8), the tick, its palette.
static void palette_step() {
  MirrorPlanesState& s = state;
  int row = music::audible_row();
  if (row != s.last_row) {
    s.last_row = row;
    if (beat_row(row)) s.beat_level = 15;
  }
  host::wait_frame();
  fx::set_palette_block(s.overlap_palettes[s.beat_level], 0, 16);
  if (s.beat_level > 0) s.beat_level--;
}

// One phase of the gratings.
static void run_phase(const GratingPhase& g) {
  MirrorPlanesState& s = state;
  const int16_t* sine = fx::sine_1024;
  if (g.circling) std::memset(host::display.display_memory, 0, 65536);
  palette_step();
  s.echo_plane = 1;
  s.echo_slot = 0;
  if (host::quit_flag) return;
  int32_t angle = g.angle, a = 10, z = g.size, speed = 0;
  int32_t cx = 160, cy = 100, o = 0, width = kScreenWidth, n = 0;
  for (int32_t done = 1; done < g.frames; done++) {
    if (g.circling && g.frames - done < kSlideFramesLeft) {
      if (width - n / 4 >= 0) {
        width -= n / 4;
        n++;
      } else {
        width = 0;
      }
      if (width == 0) {
        host::wait_frame();  // the last slide-out frame, 8 columns wide, keeps its tick on screen
        return;
      }
    }
    if (g.circling) {
      if (o < 32) {
        cx = 160 + o * sine[o] / 8;
        cy = 100 + o * sine[o + 256] / 8;
      } else {
        cx = 160 + sine[o & 1023] / 4;
        cy = 100 + sine[(o + 256) & 1023] / 4;
      }
    }
    palette_step();
    clear_shape();
    draw_grating(angle, z / g.size_divisor, cx, cy);
    fill_into_slot(s.echo_plane, s.echo_slot);
    show_slot(s.echo_slot, kScreenWidth - width);
    s.echo_slot = (s.echo_slot + g.slot_step) & 7;
    if (s.echo_slot == 0) s.echo_plane = (s.echo_plane + 1) & 3;
    host::present_frame();
    if (g.accelerating) {
      angle += a / 10;
      a++;
    } else {
      angle += 2;
    }
    if (z + speed >= g.bounce_floor) {
      z += speed;
      speed--;
    } else {
      speed = -speed - 1;
    }
    o += 17;
    if (host::quit_flag) return;
  }
}

// Back to back; after a quit each remaining phase still takes its first palette step.
void run_gratings() {
  for (const GratingPhase& g : kPhases) run_phase(g);
}

}  // namespace parts::mirror_planes
