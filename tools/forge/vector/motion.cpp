// motion.cpp -- track interpolation, matrices, and the animation stream encoder.
#include "tools/forge/vector/motion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace forge::vector {

// ---------------------------------------------------------------------------------------------
// Tracks
// ---------------------------------------------------------------------------------------------

// Value at frame t: the Hermite cubic between the keys around t.
V3 Track::at(double t) const {
  // Needs at least one key, with times in ascending order. Outside the keyed range the end values
  // hold, so the search below always stops on a segment with a.t < t <= b.t and span is above
  // zero.
  const std::vector<Key>& k = keys;
  if (t <= k.front().t) return k.front().v;
  if (t >= k.back().t) return k.back().v;
  size_t i = 0;
  while (k[i + 1].t < t) i++;
  const Key &a = k[i], &b = k[i + 1];
  double span = b.t - a.t, s = (t - a.t) / span;
  // Slope at key j, scaled to this segment's span because s runs 0..1. With keys at 0, 60 and 150,
  // the slope at 60 is the difference of the outer values times 60/150 in the first segment and
  // 90/150 in the second, so speed stays continuous across the key.
  auto tangent = [&](size_t j) {
    auto same = [](V3 a, V3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (j == 0 || j + 1 >= k.size()) return V3{0, 0, 0};
    if (same(k[j].v, k[j + 1].v) || same(k[j].v, k[j - 1].v)) return V3{0, 0, 0};  // a hold
    return (k[j + 1].v - k[j - 1].v) * (span / (k[j + 1].t - k[j - 1].t));
  };
  V3 ma = tangent(i), mb = tangent(i + 1);
  double s2 = s * s, s3 = s2 * s;
  return a.v * (2 * s3 - 3 * s2 + 1) + ma * (s3 - 2 * s2 + s) + b.v * (-2 * s3 + 3 * s2) +
         mb * (s3 - s2);
}

// ---------------------------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------------------------

namespace {

// 1.0 becomes 16384; lround rounds to nearest rather than truncating towards zero.
int32_t q14(double v) { return static_cast<int32_t>(std::lround(v * 16384)); }
int32_t q(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

// Rotation from yaw, pitch, roll, in 1.14, and the rounded position.
StreamMatrix placement(V3 p, V3 ypr) {
  double cy = std::cos(ypr.x), sy = std::sin(ypr.x);
  double cp = std::cos(ypr.y), sp = std::sin(ypr.y);
  double cr = std::cos(ypr.z), sr = std::sin(ypr.z);
  // R = Ry(yaw) * Rx(pitch) * Rz(roll), rows of object-to-world.
  double rz[9] = {cr, -sr, 0, sr, cr, 0, 0, 0, 1};
  double rx[9] = {1, 0, 0, 0, cp, -sp, 0, sp, cp};
  double ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
  double t[9], r[9];
  // t = Rx * Rz, then r = Ry * t, so roll acts on the object first and yaw last.
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      t[3 * i + j] = rx[3 * i] * rz[j] + rx[3 * i + 1] * rz[3 + j] + rx[3 * i + 2] * rz[6 + j];
    }
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      r[3 * i + j] = ry[3 * i] * t[j] + ry[3 * i + 1] * t[3 + j] + ry[3 * i + 2] * t[6 + j];
  // Elements 0..8 are the rotation row by row and 9..11 the translation, the layout encode_stream
  // indexes.
  StreamMatrix m{};
  for (int i = 0; i < 9; i++) m[i] = q14(r[i]);
  m[9] = q(p.x);
  m[10] = q(p.y);
  m[11] = q(p.z);
  return m;
}

// Rows right, down, forward of the view; translation -R eye.
StreamMatrix camera_at(V3 eye, V3 target, double roll) {
  V3 f = normalize(target - eye);
  V3 down{std::sin(roll), std::cos(roll), 0};
  // The view must not run parallel to down, or the cross product vanishes and leaves no right
  // axis. d needs no normalize, since f and r are perpendicular units.
  V3 r = normalize(cross(down, f));
  V3 d = cross(f, r);
  V3 rows[3] = {r, d, f};
  StreamMatrix m{};
  for (int i = 0; i < 3; i++) {
    m[3 * i] = q14(rows[i].x);
    m[3 * i + 1] = q14(rows[i].y);
    m[3 * i + 2] = q14(rows[i].z);
    // Uses the unrounded rows, so the 1.14 rounding error is not multiplied by the eye's distance.
    m[9 + i] = q(-dot(rows[i], eye));
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// Stream
// ---------------------------------------------------------------------------------------------

namespace {

// Stream size code of a delta: 0 none, 1 byte, 2 16 bits, 3 32 bits.
int size_code(int64_t d) {
  if (d == 0) return 0;
  if (d >= -128 && d <= 127) return 1;
  if (d >= -32768 && d <= 32767) return 2;
  return 3;
}

// The low bytes of v, little-endian.
void put_le(Bytes& b, uint32_t v, int bytes) {
  // Negative deltas keep their two's complement low bytes: -2 in one byte is 0xFE.
  for (int i = 0; i < bytes; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// Per frame, in slot order, one record for every slot that changed; then the frame end.
Bytes encode_stream(const std::vector<std::vector<SlotState>>& frames, int fov) {
  Bytes out;
  size_t slots = frames.empty() ? 0 : frames[0].size();
  // The state as last written to the stream. Every frame needs at least as many slots as the
  // first.
  std::vector<SlotState> now(slots, SlotState{false, {}});
  for (const std::vector<SlotState>& frame : frames) {
    int high = 0;
    for (size_t n = 0; n < slots; n++) {
      const SlotState& want = frame[n];
      SlotState& cur = now[n];
      int vis = want.visible == cur.visible ? 0 : want.visible ? 2 : 1;
      uint32_t flags = 0;
      int64_t dt[3], dr[9];
      bool wide = false;
      for (int a = 0; a < 3; a++) {
        dt[a] = static_cast<int64_t>(want.m[9 + a]) - cur.m[9 + a];
        // Flag bits 0..5 hold three size codes, bit 6 the wide mark and bits 7..15 the changed
        // rotation elements.
        flags |= static_cast<uint32_t>(size_code(dt[a])) << (2 * a);
      }
      for (int k = 0; k < 9; k++) {
        dr[k] = static_cast<int64_t>(want.m[k]) - cur.m[k];
        if (dr[k]) flags |= 1u << (7 + k);
        // One large step widens all the rotation deltas of this record.
        if (size_code(dr[k]) > 1) wide = true;
        if (size_code(dr[k]) > 2) fail("a rotation step beyond 16 bits");
      }
      if (wide) flags |= 0x40;
      if (!want.visible && !cur.visible) continue;  // hidden slots catch up when shown
      if (vis == 0 && flags == 0) continue;
      int fsize = flags == 0 ? 0 : flags <= 0xFF ? 1 : 2;
      int nn = static_cast<int>(n);
      // A prefix selects the group of 16 when it differs from the last written slot's: slot 18
      // gives 193, then low bits 2. Record bytes stay below 192, and slots must stay below 1008 to
      // keep the prefix off 255.
      if ((nn & ~15) != (high & ~15)) out.push_back(static_cast<uint8_t>(192 + (nn >> 4)));
      high = nn;
      out.push_back(static_cast<uint8_t>(vis << 6 | fsize << 4 | (nn & 15)));
      put_le(out, flags, fsize);
      for (int a = 0; a < 3; a++) {
        int c = size_code(dt[a]);
        if (c) put_le(out, static_cast<uint32_t>(dt[a]), c == 3 ? 4 : c);
      }
      for (int k = 0; k < 9; k++)
        if (dr[k]) put_le(out, static_cast<uint32_t>(dr[k]), wide ? 2 : 1);
      // Updated only when a record is written, so later deltas start from what the stream has
      // actually carried.
      cur = want;
    }
    out.push_back(255);
    // Only the high byte is kept: 8704 gives 34. It must not be 255, which marks the stream end
    // here.
    out.push_back(static_cast<uint8_t>(fov >> 8));
  }
  out.push_back(255);
  out.push_back(255);
  return out;
}

}  // namespace forge::vector
