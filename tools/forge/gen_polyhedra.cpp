// gen_polyhedra.cpp -- row 4's board: polyhedra_drop_board_picture.bin, 116 rows of 320 colour
// indices. Rows 0..99 are a polished chequered floor in perspective, seen as the part shows it at
// rest (rows 153..199 of the screen, 47 screen rows for the 100 picture rows); each pixel is the
// supersampled coverage of its screen footprint, so the square edges blend through the board's
// eight-colour ramp (colours 0..7: black up to a pale violet). Rows 100..107 are the slab's
// front edge in colours 12 and 14; rows 108..115 stay 0.
#include <cmath>

#include "tools/forge/forge.h"
#include "tools/forge/paint/raster.h"

namespace forge {

namespace {

using paint::bayer4;
using paint::smooth;

// ---------------------------------------------------------------------------------------------
// Constants: the floor as row 4's projection sees it (sy = 213 Y / z + 130, sx = 256 X / z +
// 160, floor at Y = 1500)
// ---------------------------------------------------------------------------------------------

constexpr int kWidth = 320, kRows = 116, kBoardRows = 100, kEdgeRows = 8;
constexpr double kRestTop = 153, kRestRows = 47;  // screen rows of the board at rest
constexpr double kFloorY = 1500, kFocusY = 213, kFocusX = 256, kHorizon = 130;
constexpr int kColumns = 8, kSquareRows = 14;
constexpr double kNearZ = kFloorY * kFocusY / (kRestTop + kRestRows - kHorizon);
constexpr double kFarZ = kFloorY * kFocusY / (kRestTop - kHorizon);
constexpr double kSquare = (kFarZ - kNearZ) / kSquareRows;
constexpr double kHalfWidth = kSquare * kColumns / 2;
constexpr int kSamples = 8;                          // per axis, per pixel
constexpr double kDarkTone = 1.0, kLightTone = 5.0;  // whole tones: flat squares, no grain

// ---------------------------------------------------------------------------------------------
// The floor
// ---------------------------------------------------------------------------------------------

// Tone (0 black .. 7 brightest) of the floor seen at screen point (sx, sy); 0 off the board.
double floor_tone(double sx, double sy) {
  double z = kFloorY * kFocusY / (sy - kHorizon);
  double x = (sx - 160) * z / kFocusX;
  if (z < kNearZ || z > kFarZ || std::fabs(x) > kHalfWidth) return 0;
  int column = static_cast<int>(std::floor((x + kHalfWidth) / kSquare));
  int row = static_cast<int>(std::floor((z - kNearZ) / kSquare));
  bool light = ((column + row) & 1) == 0;
  double tone = light ? kLightTone : kDarkTone;
  double depth = (z - kNearZ) / (kFarZ - kNearZ);  // 0 near .. 1 far
  // The polish. A lamp hangs beyond the far end of the board: the floor mirrors it as a bright
  // streak running down the middle towards the viewer, narrow and hot far away, wider and
  // softer near. The dark squares catch it almost as much as the light ones, so the chequer
  // washes out inside the streak as on a lacquered floor.
  double width = 20.0 + 26.0 * (1.0 - depth);  // screen pixels
  double across = (sx - 160) / width;
  double streak = std::exp(-across * across) * (0.35 + 0.65 * smooth(0.0, 0.8, depth));
  tone += streak * (light ? 2.6 : 4.6);
  // A sheen at grazing angles: far away the floor reflects more of the dark room's glow, so the
  // dark squares lift a little and the chequer loses contrast with distance.
  if (!light) tone += 0.9 * smooth(0.35, 1.0, depth);
  // The far end falls off into the dark.
  tone *= 1.0 - 0.3 * smooth(0.8, 1.0, depth);
  return tone;
}

// One picture row of the board: each pixel averages the floor over its screen footprint.
void paint_board_row(int r, uint8_t* out) {
  double centre = kRestTop + (r + 0.5) * kRestRows / kBoardRows;
  for (int px = 0; px < kWidth; px++) {
    double sum = 0;
    for (int j = 0; j < kSamples; j++)
      for (int i = 0; i < kSamples; i++)
        sum += floor_tone(px + (i + 0.5) / kSamples, centre - 0.5 + (j + 0.5) / kSamples);
    // Dithered on the screen rows the part shows at rest, so the pattern stays even there.
    int screen_row = static_cast<int>(r * kRestRows / kBoardRows);
    double tone = sum / (kSamples * kSamples) + 0.9 * bayer4(px, screen_row);
    long level = std::lround(tone);
    out[px] = static_cast<uint8_t>(level < 0 ? 0 : level > 7 ? 7 : level);
  }
}

// The front edge, eight rows under the near edge: a lit lip (12), then the slab's face with
// the columns of the last square row carried down it (12 under light squares, 14 under dark).
void paint_front_edge(int k, uint8_t* out) {
  double half = kFocusX * kHalfWidth / kNearZ;
  for (int px = 0; px < kWidth; px++) {
    double x = (px + 0.5 - 160) * kNearZ / kFocusX;
    if (std::fabs(px + 0.5 - 160) > half) {
      out[px] = 0;
      continue;
    }
    int column = static_cast<int>(std::floor((x + kHalfWidth) / kSquare));
    bool light = (column & 1) == 0;
    out[px] = k < 2 || (light && k < kEdgeRows - 1) ? 12 : 14;
  }
}

}  // namespace

// Writes polyhedra_drop_board_picture.bin.
void gen_polyhedra() {
  Bytes picture(kRows * kWidth, 0);
  for (int r = 0; r < kBoardRows; r++) paint_board_row(r, picture.data() + r * kWidth);
  for (int k = 0; k < kEdgeRows; k++)
    paint_front_edge(k, picture.data() + (kBoardRows + k) * kWidth);
  write_file("polyhedra_drop_board_picture.bin", picture);
}

}  // namespace forge
