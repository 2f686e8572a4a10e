// fixed.h -- the fixed-point formats of the 3D engine and the helpers that keep them exact.
//
// Formats:
//   1.14  rotation coefficients and unit normals: 16384 = 1.0. Coefficients live in 32-bit
//         matrix words; the per-vertex transform reads their low 16 bits only.
//   16.16 edge x positions and x steps of the span lists: 65536 = one pixel; a start x sits on
//         the pixel's centre (x << 16 | 0x8000).
//   8.8   shades of the smooth filler: colour index x 256.
// Rounding: every >> is an arithmetic shift (towards minus infinity), every / truncates towards
// zero, every product of a coefficient and a coordinate is taken in 64 bits.
// Angles: the view is given by the FOV value; its index into the fov table is an angle in units
// of pi/512 (entry i holds 256 / tan(i pi / 512), the focal length for a half-angle of i).
#pragma once
#include <cstdint>

namespace vector3d {

// 1.14: rotation coefficients, unit normals, clip fractions.
constexpr int kFixShift = 14;
constexpr int32_t kFixOne = 1 << kFixShift;  // 1.0 in 1.14

// 16.16: span x positions and steps; a start x sits on its pixel's centre.
constexpr int kSpanShift = 16;
constexpr int32_t kSpanOne = 1 << kSpanShift, kSpanHalf = kSpanOne / 2;

// 8.8: the smooth filler's shades (colour index x 256), the projection's aspect and the fov
// table's focal lengths.
constexpr int kShadeShift = 8, kRatioShift = 8;

// (a . b) >> 14 of three 64-bit products: one row of a 1.14 matrix times a vector.
inline int32_t fix_dot3(int64_t a0, int64_t a1, int64_t a2, int64_t b0, int64_t b1, int64_t b2) {
  return static_cast<int32_t>((a0 * b0 + a1 * b1 + a2 * b2) >> kFixShift);
}

// a + b in 32 bits, wrapping as the machine's registers do (a translation far out of the
// scene's range wraps around; it is no undefined overflow).
inline int32_t wrap_add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A 32-bit matrix word read as the signed 16-bit coefficient the vertex transform uses.
inline int32_t fix_low16(int32_t word) { return static_cast<int16_t>(word & 0xFFFF); }

}  // namespace vector3d
