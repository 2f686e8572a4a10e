// raster.h -- the only door between clipping and pixels: the working polygon, the span list
// built from it, and the flat and smooth span fillers.
#pragma once
#include <cstdint>

#include "vector3d/vector3d.h"

namespace vector3d {

// Clipping adds at most one vertex per stage (near, top, bottom, left, right).
constexpr int kWorkVertices = kMaxPolygonVertices + 5;
constexpr int kSpanWords = 2047;
constexpr uint16_t kSpanEnd = 0xFFFF;

// One vertex of a polygon on its way to the screen.
struct PolyPoint {
  int16_t x, y;
  const ScratchEntry* ref;  // transformed vertex (camera-space z for the near stage)
  uint16_t shade;           // 8.8
};

struct WorkPolygon {
  int32_t count;
  uint16_t colour;  // flat: final colour; smooth: base colour
  uint16_t flags;
  PolyPoint v[kWorkVertices];
};

// Writes the span list of polygon into words (room for kSpanWords); smooth lists carry shades.
// Returns the number of words written.
int32_t build_span_list(const WorkPolygon& polygon, bool smooth, uint16_t* words);

// Fill a span list into a 320-byte-stride target of 200 rows: one colour, or a shade per
// pixel. Rows outside 0..199 are stepped over, never written.
void fill_flat_spans(const uint16_t* words, uint8_t* target);
void fill_smooth_spans(const uint16_t* words, uint8_t* target);

}  // namespace vector3d
