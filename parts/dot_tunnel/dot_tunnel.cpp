// dot_tunnel.cpp -- a tunnel of dotted rings. Each frame a ring is born far away on a
// winding path and every ring comes one depth closer, growing and brightening, in bands of
// eight that alternate between two grey ramps; the view follows the ring just in front of the
// viewer. After 958 frames only invisible rings are born and the tunnel runs empty; the part
// lasts exactly 1,060 frames and does not look at the music.
#include <cmath>
#include <cstring>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/dot_tunnel/dot_tunnel_internal.h"
#include "parts/parts.h"

namespace parts::dot_tunnel {

// ---------------------------------------------------------------------------------------------
// Globals and data
// ---------------------------------------------------------------------------------------------

DotTunnelState state;

namespace {

constexpr int32_t kWidth = 320, kYBias = 100;
constexpr int32_t kPathA = 2048, kPathB = 4096;

// Entry i of a built-in table of signed 16-bit values (little-endian).
int16_t entry16(const data::Blob& blob, int32_t i) {
  return static_cast<int16_t>(blob.bytes[2 * i] | blob.bytes[2 * i + 1] << 8);
}

int16_t path_a(int32_t i) { return entry16(DATA_BLOB(dot_tunnel_path_a_bin), i % kPathA); }
int16_t path_b(int32_t i) { return entry16(DATA_BLOB(dot_tunnel_path_b_bin), i % kPathB); }

// The palette as 32-bit entries, grey level v at v x 4 per channel (level 64 wraps into the
// next byte up, as the entry is built in 32 bits).
uint32_t grey(uint32_t level) { return level * 4 * 0x010101u; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stages
// ---------------------------------------------------------------------------------------------

void start_tunnel() {
  DotTunnelState& s = state;
  std::memset(s.rings, 0, sizeof s.rings);
  for (uint16_t& slot : s.dot_slots) slot = kOffScreen;
  s.tick = 0;
  for (int32_t i = 0; i < kRings; i++) s.ring_size[i] = 16384 / (7 * i + 95);
  for (int32_t i = 0; i < kRowOffsets; i++)
    s.row_offset[i] = i >= 100 && i < 300 ? static_cast<uint16_t>((i - 100) * kWidth) : kOffScreen;
  uint32_t* palette = host::display.palette;
  for (int i = 0; i < 256; i++) palette[i] = 0;
  for (uint32_t k = 0; k <= 64; k++) palette[64 + k] = grey(64 - k);
  for (uint32_t k = 0; k <= 64; k++) palette[128 + k] = grey((192 - 3 * k) / 4);
  palette[68] = palette[132] = 0;
  palette[255] = 252u << 8;
}

void draw_rings() {
  DotTunnelState& s = state;
  uint8_t* mem = host::display.display_memory;
  const data::Blob shapes = DATA_BLOB(dot_tunnel_ring_shapes_bin);
  const Ring& centre = s.rings[kCentreRing];
  int32_t slot = 0;
  for (int32_t h = kFarthest; h >= kNearest; h--) {
    const Ring& ring = s.rings[h];
    uint8_t colour = static_cast<uint8_t>(std::lround(h / 1.3) + ring.colour_base);
    if (colour < 64) continue;
    int32_t ox = static_cast<int16_t>(ring.x) - static_cast<int16_t>(centre.x);
    int32_t oy = static_cast<int16_t>(ring.y) - static_cast<int16_t>(centre.y);
    int32_t shape = s.ring_size[h] * kDots * 2;
    for (int32_t j = 0; j < kDots; j++, slot++) {
      uint16_t& here = s.dot_slots[slot < kLastSlot ? slot : kLastSlot];
      if (here < kOffScreen) mem[here] = 0;
      int32_t x = entry16(shapes, shape + 2 * j) + ox, y = entry16(shapes, shape + 2 * j + 1) + oy;
      if (x < 0 || x >= kWidth || y + kYBias < 0 || y + kYBias >= kRowOffsets ||
          s.row_offset[y + kYBias] == kOffScreen) {
        here = kOffScreen;
        continue;
      }
      here = static_cast<uint16_t>(s.row_offset[y + kYBias] + x);
      mem[here] = colour;
    }
  }
}

bool advance_tick() {
  DotTunnelState& s = state;
  int32_t t = s.tick;
  int32_t x_new = path_a(t) - path_b(3 * t) - path_a(t);
  int32_t y_new = path_b(2 * t) - path_a(t) + path_b(0);
  s.tick++;
  uint8_t base = s.tick % 16 >= 8 ? 128 : 64;
  if (s.tick - 1 >= kLastVisibleTick) base = 0;
  std::memmove(s.rings, s.rings + 1, sizeof(Ring) * (kRings - 1));
  s.rings[kRings - 1] = {x_new, y_new, base};
  return s.tick < kFrames;
}

}  // namespace parts::dot_tunnel

namespace parts {

// The part: 1,060 frames of the tunnel over whatever the previous part left on the screen.
void dot_tunnel_part() {
  using namespace dot_tunnel;
  start_tunnel();
  for (;;) {
    host::wait_frame();
    draw_rings();
    bool more = advance_tick() && !host::quit_flag;
    host::present_frame();
    if (!more) return;
  }
}

}  // namespace parts
