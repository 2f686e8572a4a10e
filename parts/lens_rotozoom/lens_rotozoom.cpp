// lens_rotozoom.cpp -- a picture revealed along two fronts from a slanted line, a glass
// lens floating across it, then the picture as a turning, zooming texture, out to white.
#include <cstring>
#include <initializer_list>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/lens_rotozoom/lens_rotozoom_internal.h"
#include "parts/parts.h"

namespace parts::lens_rotozoom {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr int kHeaderBytes = 16, kPaletteBytes = 768;
// The 80 moving frames run 480 sub-steps, enough for both fronts to leave the picture in all 200
// rows; the other 220 frames hold the finished picture.
constexpr int kRevealFrames = 300, kRevealMovingFrames = 80, kSubSteps = 6;
constexpr int kLensFadeStart = 32, kLensFadeEnd = 96, kLensTail = 5;
constexpr int kRotoFadeOut = 1872, kRotoFadeIn = 16;
// The glass's three blue tints, 6-bit RGB, for palette groups 1-3.
constexpr uint8_t kLensTints[3][3] = {{0, 5, 15}, {0, 7, 26}, {0, 9, 37}};

// Shared by all the stages, so order matters: build_tables comes before build_turned_texture and
// the palette fades, and start_reveal before the first reveal_substep.
LensRotozoomState state;

// Copies through memcpy because table entries need not be aligned; the bytes are taken in the
// host's own order.
static int16_t rd16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
// Unsigned, so a row's data may lie up to 65,535 bytes from its table's start.
static uint16_t rdu16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// ---------------------------------------------------------------------------------------------
// Built-in data and tables
// ---------------------------------------------------------------------------------------------

const uint8_t* picture_palette() {
  return DATA_BLOB(lens_rotozoom_lens_picture_bin).bytes + kHeaderBytes;
}
const uint8_t* picture_pixels() {
  return DATA_BLOB(lens_rotozoom_lens_picture_bin).bytes + kHeaderBytes + kPaletteBytes;
}
LensTables builtin_lens_tables() {
  return {DATA_BLOB(lens_rotozoom_lens_rim_table_bin).bytes,
          DATA_BLOB(lens_rotozoom_lens_band_table_bin).bytes,
          DATA_BLOB(lens_rotozoom_lens_core_table_bin).bytes,
          DATA_BLOB(lens_rotozoom_lens_restore_table_bin).bytes};
}

void build_tables(const uint8_t* palette, const uint8_t* pixels) {
  LensRotozoomState& s = state;
  std::memset(s.part_palette, 0, sizeof s.part_palette);
  for (int i = 0; i < 192; i++) {
    int p = palette[i];
    s.part_palette[i] = static_cast<uint8_t>(p);
    for (int k = 1; k <= 3; k++) {
      // i % 3 picks red, green or blue. Sums stop at 63, the 6-bit maximum: a blue of 60 in group
      // 3 gives 97, stored as 63.
      int v = p + kLensTints[k - 1][i % 3];
      s.part_palette[192 * k + i] = static_cast<uint8_t>(v < 63 ? v : 63);
    }
    // Step 0 is the picture's own colour p and step 63 is exactly 63, so both ends are exact
    // despite the integer division.
    for (int step = 0; step < 64; step++)
      s.white_fade[step][i] = static_cast<uint8_t>(((63 - step) * p + 63 * step) / 63);
    // The way back from white: t = 0 adds 75, which saturates every component to 63, and t = 15
    // adds 0, leaving p itself.
    for (int t = 0; t < 16; t++) {
      int v = p + 75 - 5 * t;
      s.white_fade[64 + t][i] = static_cast<uint8_t>(v < 63 ? v : 63);
    }
  }
  // Takes away a shrinking share of the picture colour: at e = 0 all of it, leaving what the tint
  // added after clamping; at e = 31 nothing, leaving the full tinted entry.
  for (int e = 0; e < 32; e++)
    for (int i = 0; i < 576; i++)
      s.lens_fade[e][i] =
          static_cast<uint8_t>(s.part_palette[192 + i] - ((31 - e) * palette[i % 192]) / 31);
  // Stretches the 200 picture rows by 11/10 over the middle of the 256 texture rows: r = 20 gives
  // 18, hence picture row 0, and r = 239 gives 217, hence row 199. Rows outside that span repeat
  // picture row 0. The columns are 32..287 of the picture.
  for (int r = 0; r < 256; r++) {
    int row = 10 * r / 11;
    row = row >= 18 && row <= 217 ? row - 18 : 0;
    std::memcpy(s.roto_texture + 256 * r, pixels + row * kWidth + 32, 256);
  }
}

// A quarter-turned copy of roto_texture, which must already be filled. rotozoom_frame reads it at
// steep angles, so that a screen row still runs mainly along texture rows, close together in
// memory.
void build_turned_texture() {
  LensRotozoomState& s = state;
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++)
      s.roto_texture_turned[256 * y + x] = s.roto_texture[256 * (255 - x) + y];
}

// ---------------------------------------------------------------------------------------------
// Scene 1: the reveal
// ---------------------------------------------------------------------------------------------

// n rounded down to a multiple of 8 (towards minus infinity).
static int32_t floor8(int32_t n) { return n & ~7; }

void start_reveal() {
  LensRotozoomState& s = state;
  for (int i = 0; i < kHeight; i++) {
    // Both fronts start on the same slanted line: column 248 in row 0 (15880 / 64), column 92 in
    // row 199 (5930 / 64).
    s.front_a[i] = s.front_b[i] = 15880 - 50 * i;
    // Right-moving steps grow from 16 in row 0 to 56 in row 199, and the left-moving ones shrink
    // from -64 to -24. No step exceeds 64, one whole pixel, so a front never jumps over a column
    // and leaves a hole.
    s.step_a[i] = floor8(i / 5 + 23);
    s.step_b[i] = floor8(-((199 - i) / 5) - 23);
  }
}

// Pixel of row i at column min(320, max(0, front / 64)); column 320 is the next row's first.
static void copy_under(const uint8_t* pixels, uint8_t* screen, int i, int32_t front) {
  int32_t col = front >> 6;
  col = col < 0 ? 0 : col > kWidth ? kWidth : col;
  int32_t at = i * kWidth + col;
  // Only the last row at column 320 reaches 64000, one past the picture. In other rows that column
  // lands on the next row's first pixel, which gets its own correct value.
  if (at < kPixels) screen[at] = pixels[at];
}

// Copies before moving, so the starting line itself is drawn. Nothing is erased: the picture
// builds up on the screen from call to call.
void reveal_substep(const uint8_t* pixels, uint8_t* screen) {
  LensRotozoomState& s = state;
  for (int i = 0; i < kHeight; i++) {
    copy_under(pixels, screen, i, s.front_a[i]);
    copy_under(pixels, screen, i, s.front_b[i]);
    s.front_a[i] += s.step_a[i];
    s.front_b[i] += s.step_b[i];
  }
}

// ---------------------------------------------------------------------------------------------
// Scene 2: the lens
// ---------------------------------------------------------------------------------------------

// Row j of a table: its start or base s, its count and its entries.
struct LensRow {
  int32_t s, count;
  const uint8_t* entries;
};
// A record is four bytes, offset then count; the data it points at opens with the 16-bit s, and
// the entries follow directly.
static LensRow lens_row(const uint8_t* table, int j) {
  const uint8_t* data = table + rdu16(table + 4 * j);
  return {rd16(data), rd16(table + 4 * j + 2), data + 2};
}

// A source above or below the picture (the glass entering at the top, leaving at the bottom)
// reads its column in the first or last row: every glass pixel on screen is drawn, so none is
// left standing from the previous frame.
static inline int32_t inside(int32_t from) {
  // The unsigned cast turns negatives into huge values, so one comparison checks both ends. Beyond
  // it, -5 becomes column 315 of row 0, and 64010 becomes column 10 of row 199.
  if (static_cast<uint32_t>(from) < kPixels) return from;
  int32_t column = (from % kWidth + kWidth) % kWidth;
  return from < 0 ? column : (kHeight - 1) * kWidth + column;
}

// screen[at] := pixels[from] | tint, for the screen pixels inside the picture.
static inline void put(uint8_t* screen, const uint8_t* pixels, int32_t at, int32_t from,
                       uint8_t tint) {
  // Picture pixels use 0-63, so the OR selects a palette group without changing the colour within
  // it: pixel 5 with tint 0x40 becomes entry 69.
  if (static_cast<uint32_t>(at) < kPixels) screen[at] = pixels[inside(from)] | tint;
}

static void draw_pairs(const uint8_t* table, int j, const uint8_t* pixels, uint8_t* screen,
                       int32_t p, uint8_t tint) {
  LensRow r = lens_row(table, j);
  int32_t base = p + r.s;
  for (int32_t k = 0; k < r.count; k++)
    put(screen, pixels, base + rd16(r.entries + 4 * k), base + rd16(r.entries + 4 * k + 2), tint);
}

static void draw_lens_row(const LensTables& t, const uint8_t* pixels, uint8_t* screen, int j,
                          int32_t p) {
  LensRow rim = lens_row(t.rim, j);
  // Rows with fewer than four rim entries draw no rim at all. Destinations run consecutively from
  // s, so only the sources are stored.
  if (rim.count >= 4)
    for (int32_t k = 0; k < rim.count; k++)
      put(screen, pixels, p + rim.s + k, p + rim.s + rd16(rim.entries + 2 * k), 0x40);
  draw_pairs(t.band, j, pixels, screen, p, 0x80);
  draw_pairs(t.core, j, pixels, screen, p, 0xC0);
  LensRow restore = lens_row(t.restore, j);
  // Source and destination are the same pixel with no tint, which puts the bare picture back where
  // the table asks for it. It runs last, so it wins over any glass pixel at the same place.
  for (int32_t k = 0; k < restore.count; k++) {
    int32_t at = p + restore.s + rd16(restore.entries + 2 * k);
    put(screen, pixels, at, at, 0);
  }
}

void draw_lens(const LensTables& t, const uint8_t* pixels, uint8_t* screen, int32_t x, int32_t y) {
  for (int j = 0; j < kLensRows / 2; j++) {
    for (int row : {j, kLensRows - 1 - j}) {
      // Start of the glass's row, 58 rows above and 76 columns left of the centre: centre (160,
      // 100), row 0 gives 42 * 320 + 84 = 13524.
      int32_t p = (y - 58 + row) * kWidth + x - 76;
      if (static_cast<uint32_t>(p) <= kPixels) draw_lens_row(t, pixels, screen, row, p);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Scene 3: the rotozoomer
// ---------------------------------------------------------------------------------------------

void rotozoom_frame(int32_t p0, int32_t p1, int32_t p2, int32_t p3) {
  LensRotozoomState& s = state;
  const uint8_t* texture;
  uint32_t gx, gy, rx, ry, x0, y0;  // 16.16, wrapping like the registers they were
  // Chooses the texture in which a step to the right changes the column at least as much as the
  // row. The turned branch describes the same path with the axes exchanged to match
  // build_turned_texture.
  if ((p2 < 0 ? -p2 : p2) <= (p3 < 0 ? -p3 : p3)) {
    texture = s.roto_texture;
    // A parameter of 1024 becomes 65536, one texel per image pixel. Steps down the image are
    // scaled by 307 / 256, about 1.2, relative to steps across.
    gx = static_cast<uint32_t>(64 * p3);
    gy = static_cast<uint32_t>(-64 * p2);
    rx = static_cast<uint32_t>((64 * p2 * 307) >> 8);
    ry = static_cast<uint32_t>((64 * p3 * 307) >> 8);
    x0 = static_cast<uint32_t>(p0) << 16;
    y0 = static_cast<uint32_t>(p1) << 16;
  } else {
    texture = s.roto_texture_turned;
    gx = static_cast<uint32_t>(64 * p2);
    gy = static_cast<uint32_t>(64 * p3);
    rx = static_cast<uint32_t>((-64 * p3 * 307) >> 8);
    ry = static_cast<uint32_t>((64 * p2 * 307) >> 8);
    x0 = static_cast<uint32_t>(-p1) << 16;
    y0 = static_cast<uint32_t>(p0) << 16;
  }
  // The steps across are the same for every row, so their texture offsets are worked out once, row
  // in the high byte and column in the low byte.
  uint16_t offsets[kRotoWidth];
  for (uint32_t k = 0; k < kRotoWidth; k++)
    offsets[k] =
        static_cast<uint16_t>(((k + 1) * gy >> 16 & 255) << 8 | ((k + 1) * gx >> 16 & 255));
  for (int n = 0; n < kRotoHeight; n++) {
    // Stepping comes before reading, and offsets start at k + 1, so (p0, p1) lies one step above
    // and left of the first pixel.
    x0 += rx;
    y0 += ry;
    uint16_t base = static_cast<uint16_t>((y0 >> 16 & 255) << 8 | (x0 >> 16 & 255));
    uint8_t* out = s.roto_image[n];
    // The 16-bit sum wraps at 65536, which keeps the index inside the texture and makes it repeat.
    // A column sum past 255 carries into the row.
    for (int k = 0; k < kRotoWidth; k++) out[k] = texture[static_cast<uint16_t>(offsets[k] + base)];
  }
}

void show_roto(uint8_t* screen) {
  const LensRotozoomState& s = state;
  for (int n = 0; n < kRotoHeight; n++) {
    uint8_t* top = screen + 2 * n * kWidth;
    for (int k = 0; k < kRotoWidth; k++) top[2 * k] = top[2 * k + 1] = s.roto_image[n][k];
    std::memcpy(top + kWidth, top, kWidth);
  }
}

}  // namespace parts::lens_rotozoom

namespace parts {

// Reveal, lens, rotozoomer; the part leaves an all-white palette.
void lens_rotozoom_part() {
  using namespace lens_rotozoom;
  LensRotozoomState& s = state;
  uint8_t* screen = host::display.display_memory;
  const uint8_t* pixels = picture_pixels();
  auto sync = [] { return music::music_sync_value(); };

  // Set-up.
  std::memset(screen, 0, host::kDisplayBytes);
  host::dac_set_write_index(0);
  for (int i = 0; i < 768; i++) host::dac_write(0);
  build_tables(picture_palette(), pixels);
  host::wait_frame();
  fx::set_palette_block(s.part_palette, 0, 256);

  // Scene 1: the reveal.
  start_reveal();
  // The wait for -6 applies only if the music value is already above -30; at or below that the
  // reveal starts without it.
  if (sync() > -30 && !fx::wait_until([&] { return sync() >= -6; })) return;
  host::wait_frame();
  if (host::quit_flag) return;
  for (int f = 0; f < kRevealFrames && !host::quit_flag; f++) {
    if (f < kRevealMovingFrames)
      for (int k = 0; k < kSubSteps; k++) reveal_substep(pixels, screen);
    // Present, then wait: the picture goes out as soon as it is drawn.
    host::present_frame();
    host::wait_frame();
  }
  if (!fx::wait_until([&] { return sync() >= -20; })) return;
  host::wait_frame();
  if (host::quit_flag) return;

  // Scene 2: the lens.
  const LensTables tables = builtin_lens_tables();
  const uint8_t* path = DATA_BLOB(lens_rotozoom_lens_path_bin).bytes;
  for (int f = 0; f < kLensFrames; f++) {
    if (f < kLensFadeEnd) {
      // Holds level 0 for the first 32 frames, then rises one level every two frames: frame 34
      // gives 1, frame 95 gives 31. Only entries 64-255 are written, so the picture around the
      // glass keeps its colours.
      int e = f < kLensFadeStart ? 0 : (f - kLensFadeStart) / 2;
      fx::set_palette_block(s.lens_fade[e], 64, 192);
    }
    draw_lens(tables, pixels, screen, rd16(path + 4 * f), rd16(path + 4 * f + 2));
    // Present, then wait: the picture goes out as soon as it is drawn.
    host::present_frame();
    host::wait_frame();
    if (host::quit_flag) return;
  }
  if (!fx::wait_frames(kLensTail)) return;

  // Scene 3: the rotozoomer.
  build_turned_texture();
  host::wait_frame();
  // All white, so the change from the lens picture to the texture is hidden; the texture holds
  // only picture pixels, so these 64 entries are enough for its fades.
  fx::set_palette_block(s.white_fade[64], 0, 64);
  const uint8_t* roto = DATA_BLOB(lens_rotozoom_roto_path_bin).bytes;
  for (int a = 0; a < kRotoFrames && !host::quit_flag && sync() < -3;) {
    const uint8_t* p = roto + 8 * a;
    rotozoom_frame(rd16(p), rd16(p + 2), rd16(p + 4), rd16(p + 6));
    show_roto(screen);
    // Counted up before the palette is chosen, so a is the number of frames drawn: 15 gives
    // white_fade[79], the picture's own colours, and the fade out reaches full white at 1998.
    a++;
    host::wait_frame();
    if (a > kRotoFadeOut) {
      int step = (a - kRotoFadeOut) / 2;
      fx::set_palette_block(s.white_fade[step < 63 ? step : 63], 0, 64);
    } else if (a < kRotoFadeIn) {
      fx::set_palette_block(s.white_fade[64 + a], 0, 64);
    }
    host::present_frame();
  }
  // Reached after a quit in this scene too, unlike the earlier returns. It overwrites
  // part_palette, which build_tables fills again on the next run.
  std::memset(s.part_palette, 63, sizeof s.part_palette);
  fx::set_palette_block(s.part_palette, 0, 256);
}

}  // namespace parts
