// vector3d_internal.h -- what the engine's own files (and its tests) share: little-endian
// readers, the file formats' constants, lighting and the clipping stages.
#pragma once
#include <cstdint>
#include <cstring>

#include "vector3d/fixed.h"
#include "vector3d/raster.h"
#include "vector3d/vector3d.h"

namespace vector3d {

// ---------------------------------------------------------------------------------------------
// File formats
// ---------------------------------------------------------------------------------------------

constexpr int kVertexBytes = 16;
constexpr int kNormalBytes = 8;
constexpr int kHeaderPaletteOffset = 16;
constexpr int kHeaderMinBytes = 784;  // signature, list offset, mode, palette
constexpr uint16_t kObjectFlags = 0xF001;
constexpr uint16_t kPolyTwoSided = 0x0200;
constexpr uint16_t kPolySmooth = 0x1000;
constexpr uint16_t kColourNeverDrawn = 0xFFFF;

// Clip codes of a projected vertex.
constexpr uint16_t kClipAbove = 1, kClipBelow = 2, kClipLeft = 4, kClipRight = 8;
constexpr uint16_t kClipNear = 16, kClipFar = 32;

inline uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t rds16(const uint8_t* p) { return static_cast<int16_t>(rd16(p)); }
inline uint32_t rd32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t rds32(const uint8_t* p) { return static_cast<int32_t>(rd32(p)); }

// A vertex of the file: x, y, z, own normal index.
inline int32_t vertex_x(const Object& o, int32_t i) { return rds32(o.vertices + i * 16); }
inline int32_t vertex_y(const Object& o, int32_t i) { return rds32(o.vertices + i * 16 + 4); }
inline int32_t vertex_z(const Object& o, int32_t i) { return rds32(o.vertices + i * 16 + 8); }

// ---------------------------------------------------------------------------------------------
// Lighting and clipping (render.cpp)
// ---------------------------------------------------------------------------------------------

// Light added to a base colour for a rotated normal at lighting level 1..3 (0 gives 0).
int32_t light_value(const ScratchEntry& normal, int32_t level);

// Clips polygon in place against the stages whose bits are in or_codes (near 16, then top 1,
// bottom 2, left 4, right 8). false when fewer than 3 vertices are left.
bool clip_polygon(WorkPolygon& polygon, uint16_t or_codes, bool smooth);

// A screen coordinate held to 16 bits. Points far outside the window (huge polygons crossing
// the near plane) keep their side of it instead of wrapping onto the other one, so the clipping
// stages see them where they are and every filled row stays inside the frame.
int16_t screen16(int64_t v);

// Clip code bits 1, 2, 4, 8 of a screen point against the projection's window.
uint16_t window_code(int64_t x, int64_t y);

}  // namespace vector3d
