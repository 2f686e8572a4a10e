// gen_icon.cpp -- the window's icon, window_icon.rgba: 64 x 64 pixels of R, G, B, A bytes, row
// by row from the top. Taken from the logo picture as the forge paints it: the chrome "Z" with
// its shadow on the night sky, one logo pixel per icon pixel (two picture rows, as the 320 x 400
// mode shows them), the sky carried on to the sides, a few stars, and rounded corners.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/opening/opening.h"
#include "tools/forge/opening/raster.h"

namespace forge {

namespace {

constexpr int kSize = 64;
// The "Z" in logo pixels (columns; display rows are picture row pairs).
constexpr int kZLeft = 6, kZWidth = 32;
constexpr int kTop = 56;  // the display row of the icon's first row
constexpr float kCorner = 9.5f;

int u16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

// The run-length picture decoded to 8-bit RGB, width x rows.
std::vector<opening::Rgb> decode(const Bytes& picture, int* width, int* rows) {
  *width = opening::kLogoWidth;  // the header gives rows, not the width
  *rows = static_cast<int16_t>(u16(picture, 4));
  const int colours = static_cast<int16_t>(u16(picture, 6));
  const size_t first_row = static_cast<size_t>(u16(picture, 8)) * 16;
  std::vector<opening::Rgb> palette(256, opening::Rgb{0, 0, 0});
  for (int i = 0; i < colours && i < 256; i++)
    palette[static_cast<size_t>(i)] = {picture[16 + i * 3] / 63.0f, picture[17 + i * 3] / 63.0f,
                                       picture[18 + i * 3] / 63.0f};
  std::vector<opening::Rgb> out(static_cast<size_t>(*width * *rows));
  size_t at = first_row;
  for (int r = 0; r < *rows; r++) {
    const int n = static_cast<int16_t>(u16(picture, at));
    size_t code = at + 2;
    int x = 0;
    for (size_t i = 0; i < static_cast<size_t>(n); i++) {
      uint8_t b = picture[code + i], value = b;
      int count = 1;
      if (b & 0x80) {
        value = picture[code + ++i];
        count = b & 0x7F;
      }
      for (int k = 0; k < count && x < *width; k++) out[static_cast<size_t>(r * *width + x++)] = palette[value];
    }
    at += static_cast<size_t>(n) + 2;
  }
  return out;
}

}  // namespace

void gen_icon() {
  int width = 0, rows = 0;
  std::vector<opening::Rgb> logo = decode(opening::paint_logo(), &width, &rows);
  if (width != opening::kLogoWidth || rows != opening::kLogoHeight) fail("icon: the logo is not 320 x 400");
  // One display pixel: the mean of its two picture rows.
  auto at = [&](int x, int y) {
    const opening::Rgb& a = logo[static_cast<size_t>(2 * y * width + x)];
    const opening::Rgb& b = logo[static_cast<size_t>((2 * y + 1) * width + x)];
    return opening::mix(a, b, 0.5f);
  };
  const int z_at = (kSize - kZWidth) / 2;
  Bytes icon(static_cast<size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; y++) {
    const int row = kTop + y;
    // The sky of this row: the logo's left edge, left of the "Z", averaged over six columns and
    // five rows, so that no band of its dither shows.
    opening::Rgb sky{0, 0, 0};
    for (int dy = -2; dy <= 2; dy++)
      for (int x = 0; x < 6; x++) sky = sky + at(x, row + dy) * (1.0f / 30);
    for (int x = 0; x < kSize; x++) {
      opening::Rgb c = sky;
      const int lx = x - z_at + kZLeft;
      if (x >= z_at && x < z_at + kZWidth) {
        c = at(lx, row);
      } else if (opening::hash01(x, y, 0x1C0) > 0.985f) {
        c = opening::mix(sky, opening::hex(0xDCE6FF), 0.5f + 0.5f * opening::hash01(x, y, 0x1C1));
      }
      // Edges of the pasted columns fade into the sky over two pixels.
      const int inside = std::min(x - z_at, z_at + kZWidth - 1 - x);
      if (inside >= 0 && inside < 2) c = opening::mix(sky, c, (inside + 1) / 3.0f);
      // Rounded corners, anti-aliased.
      const float cx = std::fmax(std::fmax(kCorner - (x + 0.5f), (x + 0.5f) - (kSize - kCorner)), 0.0f);
      const float cy = std::fmax(std::fmax(kCorner - (y + 0.5f), (y + 0.5f) - (kSize - kCorner)), 0.0f);
      const float alpha = opening::clamp01(kCorner + 0.5f - std::sqrt(cx * cx + cy * cy));
      uint8_t* p = &icon[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = static_cast<uint8_t>(std::lround(opening::clamp01(c.r) * 255));
      p[1] = static_cast<uint8_t>(std::lround(opening::clamp01(c.g) * 255));
      p[2] = static_cast<uint8_t>(std::lround(opening::clamp01(c.b) * 255));
      p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
  }
  write_file("window_icon.rgba", icon);
}

}  // namespace forge
