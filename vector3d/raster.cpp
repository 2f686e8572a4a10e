// raster.cpp -- span lists: edge walking from the top vertex down both sides, and the flat and
// Gouraud fillers that step them row by row into the frame.
#include "vector3d/raster.h"

#include <cstring>

#include "vector3d/fixed.h"

namespace vector3d {

// ---------------------------------------------------------------------------------------------
// Span list writer
// ---------------------------------------------------------------------------------------------

namespace {

struct SpanWriter {
  uint16_t* words;
  int32_t count;
};

// Appends one word; the list is cut short (and ended) rather than overrun.
inline void put(SpanWriter& w, uint32_t word) {
  if (w.count < kSpanWords - 1) w.words[w.count++] = static_cast<uint16_t>(word);
}

// Appends a 32-bit value, low word first.
inline void put32(SpanWriter& w, int32_t value) {
  put(w, static_cast<uint32_t>(value) & 0xFFFF);
  put(w, static_cast<uint32_t>(value) >> 16);
}

// One side of the polygon while the list is built.
struct Side {
  int32_t vertex;     // current vertex
  int32_t remaining;  // rows left on the current edge
  int32_t direction;  // -1 left side, +1 right side
};

// Writes the side's next edge (1 + edge) or 0 when its edge goes on; false ends the list.
bool next_edge(SpanWriter& w, Side& side, const WorkPolygon& p, int32_t top, int32_t row,
               bool smooth) {
  if (p.v[side.vertex].y != row) {
    put(w, 0);
    return true;
  }
  int32_t n = p.count;
  int32_t cur = side.vertex;
  int32_t next = (cur + side.direction + n) % n;
  while (p.v[next].y == p.v[cur].y && next != top) {
    cur = next;
    next = (next + side.direction + n) % n;
  }
  int32_t h = p.v[next].y - p.v[cur].y;
  if (h <= 0) return false;
  put(w, 1);
  if (smooth) {
    int32_t s0 = p.v[cur].shade;
    put(w, static_cast<uint32_t>(s0));
    put(w, static_cast<uint32_t>((p.v[next].shade - s0) / h));
  }
  int32_t x0 = p.v[cur].x * kSpanOne + kSpanHalf;
  int32_t x1 = p.v[next].x * kSpanOne + kSpanHalf;
  put32(w, x0);
  put32(w, static_cast<int32_t>((static_cast<int64_t>(x1) - x0) / h));
  side.remaining = h;
  side.vertex = next;
  return true;
}

}  // namespace

// Colour, top row, then segments until the bottom row; returns the words written.
int32_t build_span_list(const WorkPolygon& p, bool smooth, uint16_t* words) {
  SpanWriter w{words, 0};
  int32_t top = 0, bottom_y = p.v[0].y;
  for (int32_t i = 1; i < p.count; i++) {
    if (p.v[i].y < p.v[top].y) top = i;
    if (p.v[i].y > bottom_y) bottom_y = p.v[i].y;
  }
  put(w, p.colour);
  put(w, static_cast<uint32_t>(static_cast<uint16_t>(p.v[top].y)));
  int32_t row = p.v[top].y;
  if (row != bottom_y) {
    Side left{top, 0, -1}, right{top, 0, 1};
    while (true) {
      if (!next_edge(w, left, p, top, row, smooth)) break;
      if (!next_edge(w, right, p, top, row, smooth)) break;
      int32_t n = left.remaining < right.remaining ? left.remaining : right.remaining;
      put(w, static_cast<uint32_t>(n));
      left.remaining -= n;
      right.remaining -= n;
      row += n;
      if (row >= bottom_y || n == 0) break;
    }
  }
  w.words[w.count++] = kSpanEnd;
  return w.count;
}

// ---------------------------------------------------------------------------------------------
// Fillers
// ---------------------------------------------------------------------------------------------

namespace {

// One side's edge state while filling.
struct Edge {
  uint32_t x, step;            // 16.16, wrapping
  uint16_t shade, shade_step;  // 8.8, wrapping
};

// Reads a 32-bit value, low word first.
inline uint32_t read32(const uint16_t*& p) {
  uint32_t v = p[0] | static_cast<uint32_t>(p[1]) << 16;
  p += 2;
  return v;
}

// Takes over a new edge when the part begins with 1; false when the part ends the list.
inline bool read_part(const uint16_t*& p, Edge& e, bool smooth) {
  uint16_t tag = *p++;
  if (tag == kSpanEnd) return false;
  if (tag == 1) {
    if (smooth) {
      e.shade = p[0];
      e.shade_step = p[1];
      p += 2;
    }
    e.x = read32(p);
    e.step = read32(p);
  }
  return true;
}

// Colours cL + trunc(k (cR - cL) / n) for k = 0..n-1, written up to column limit.
inline void fill_gradient(uint8_t* row, uint32_t a, int32_t n, int32_t cl, int32_t cr,
                          uint32_t limit) {
  int32_t d = cr - cl;
  int32_t q = d / n, r = d - q * n;
  int32_t ar = r < 0 ? -r : r, dir = r < 0 ? -1 : 1;
  int32_t colour = cl, error = 0;
  for (uint32_t x = a; x < a + static_cast<uint32_t>(n) && x < limit; x++) {
    row[x] = static_cast<uint8_t>(colour);
    colour += q;
    error += ar;
    if (error >= n) {
      error -= n;
      colour += dir;
    }
  }
}

}  // namespace

// Steps both edges row by row and fills [a, b) of each row with the list's colour.
void fill_flat_spans(const uint16_t* p, uint8_t* target) {
  uint8_t colour = static_cast<uint8_t>(p[0]);
  int32_t y = static_cast<int16_t>(p[1]);
  p += 2;
  Edge left{}, right{};
  while (read_part(p, left, false) && read_part(p, right, false)) {
    uint16_t n = *p++;
    if (n == 0) return;
    for (; n; n--, y++) {
      left.x += left.step;
      right.x += right.step;
      if (static_cast<uint32_t>(y) >= kScreenHeight) continue;  // the frame's rows only
      uint8_t* row = target + y * kScreenWidth;
      uint32_t a = left.x >> kSpanShift, b = right.x >> kSpanShift;
      if (a == b) continue;
      uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
      if (hi > kScreenWidth) hi = kScreenWidth;
      if (lo < hi) std::memset(row + lo, colour, hi - lo);
    }
  }
}

// Steps edges and shades row by row and fills each span with its gradient.
void fill_smooth_spans(const uint16_t* p, uint8_t* target) {
  int32_t y = static_cast<int16_t>(p[1]);
  p += 2;
  Edge left{}, right{};
  while (read_part(p, left, true) && read_part(p, right, true)) {
    uint16_t n = *p++;
    if (n == 0) return;
    for (; n; n--, y++) {
      left.x += left.step;
      right.x += right.step;
      left.shade = static_cast<uint16_t>(left.shade + left.shade_step);
      right.shade = static_cast<uint16_t>(right.shade + right.shade_step);
      if (static_cast<uint32_t>(y) >= kScreenHeight) continue;  // the frame's rows only
      uint8_t* row = target + y * kScreenWidth;
      uint32_t a = left.x >> kSpanShift, b = right.x >> kSpanShift;
      int32_t cl = left.shade >> kShadeShift, cr = right.shade >> kShadeShift;
      if (static_cast<int32_t>(left.x) > static_cast<int32_t>(right.x)) {
        uint32_t t = a;
        a = b;
        b = t;
        int32_t c = cl;
        cl = cr;
        cr = c;
      }
      if (a == b) continue;
      if (a > b) {  // wrapped edges: fill the same columns the flat filler would
        uint32_t t = a;
        a = b;
        b = t;
      }
      fill_gradient(row, a, static_cast<int32_t>(b - a), cl, cr, kScreenWidth);
    }
  }
}

}  // namespace vector3d
