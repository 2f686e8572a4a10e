// coders.cpp -- the run-length coders of the opening: animation frames (runs and skips against
// the previous frame, 16-byte aligned) and the 320-wide run-length picture.
#include "tools/forge/opening/opening.h"

namespace forge::opening {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kMaxRun = 127, kMaxSkip = 128;
constexpr int kPictureRun = 127;
constexpr uint16_t kPictureSignature = 0x4C5A;  // "ZL"
constexpr int kHeaderUnits = 49;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// Runs where the frame changes, skips where it does not, over all 64,000 pixels.
void code_anim_frame(const uint8_t* previous, const uint8_t* frame, Bytes* out) {
  size_t start = out->size();
  int i = 0;
  while (i < kAnimPixels) {
    if (frame[i] == previous[i]) {
      int n = 0;
      while (i + n < kAnimPixels && frame[i + n] == previous[i + n]) n++;
      for (int left = n; left > 0; left -= kMaxSkip)
        out->push_back(static_cast<uint8_t>(-(left < kMaxSkip ? left : kMaxSkip)));
      i += n;
      continue;
    }
    // A run of one value; it may swallow pixels that are equal anyway, but stops before a
    // stretch of three or more unchanged pixels (a skip is cheaper there).
    uint8_t v = frame[i];
    int n = 1;
    while (i + n < kAnimPixels && n < kMaxRun && frame[i + n] == v) {
      if (frame[i + n] == previous[i + n]) {
        int same = 0;
        while (i + n + same < kAnimPixels && same < 3 &&
               frame[i + n + same] == previous[i + n + same])
          same++;
        if (same >= 3) break;
      }
      n++;
    }
    out->push_back(static_cast<uint8_t>(n));
    out->push_back(v);
    i += n;
  }
  out->push_back(0);
  while ((out->size() - start) % 16) out->push_back(0);
}

// Header, palette, then each row as a byte count and its codes.
Bytes code_picture(const uint8_t* pixels, int width, int rows, const uint8_t* palette,
                   int colours) {
  Bytes out(kHeaderUnits * 16, 0);
  auto put16 = [&](size_t at, int v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, kPictureSignature);
  put16(2, width);
  put16(4, rows);
  put16(6, colours);
  put16(8, kHeaderUnits);
  for (int i = 0; i < colours * 3; i++) out[16 + static_cast<size_t>(i)] = palette[i];
  for (int r = 0; r < rows; r++) {
    const uint8_t* p = pixels + r * width;
    Bytes code;
    int x = 0;
    while (x < width) {
      int n = 1;
      while (x + n < width && n < kPictureRun && p[x + n] == p[x]) n++;
      if (n >= 2 || p[x] >= 0x80) {
        code.push_back(static_cast<uint8_t>(0x80 | n));
        code.push_back(p[x]);
      } else {
        code.push_back(p[x]);
      }
      x += n;
    }
    out.push_back(static_cast<uint8_t>(code.size()));
    out.push_back(static_cast<uint8_t>(code.size() >> 8));
    out.insert(out.end(), code.begin(), code.end());
  }
  return out;
}

}  // namespace forge::opening
