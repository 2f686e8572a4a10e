// dot_tunnel_test.cpp -- the dot tunnel: its palette, ring placement and erasing, and its fixed
// length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/dot_tunnel/dot_tunnel_internal.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"

namespace {

namespace tunnel = parts::dot_tunnel;

uint8_t* mem() { return host::display.display_memory; }
uint64_t presents() { return platform::headless::last_picture().presents; }

class DotTunnel : public ::testing::Test {
  void SetUp() override {
    platform::headless::reset();
    host::reset_pacer();
    host::quit_flag = false;
  }
  void TearDown() override { host::quit_flag = false; }
};

TEST_F(DotTunnel, TablesAndPalette) {
  tunnel::start_tunnel();
  const tunnel::DotTunnelState& s = tunnel::state;
  EXPECT_EQ(s.ring_size[80], 25);
  EXPECT_EQ(s.ring_size[4], 133);
  EXPECT_EQ(s.row_offset[99], tunnel::kOffScreen);
  EXPECT_EQ(s.row_offset[100], 0);
  EXPECT_EQ(s.row_offset[299], 199 * 320);
  EXPECT_EQ(s.row_offset[300], tunnel::kOffScreen);
  const uint32_t* p = host::display.palette;
  EXPECT_EQ(p[63], 0u);
  EXPECT_EQ(p[64], 0x01010100u);  // level 64 wraps
  EXPECT_EQ(p[65], 0xFCFCFCu);
  EXPECT_EQ(p[68], 0u);
  EXPECT_EQ(p[128], 0xC0C0C0u);
  EXPECT_EQ(p[130], 46u * 4 * 0x010101);  // (192 - 6) / 4 = 46
  EXPECT_EQ(p[132], 0u);
  EXPECT_EQ(p[192], 0u);
  EXPECT_EQ(p[255], 0x00FC00u);
}

// Rings are placed relative to ring 5 and coloured by depth; a ring of colour base 0 takes no
// slots, so the next frame's rings erase the slots it would have used, and dots off the screen
// (x = 320 and beyond) are not drawn. (The nearest rings, 4 and 5, lie wholly off the screen.)
TEST_F(DotTunnel, PlacesErasesAndClipsRings) {
  host::reset_display(320, 200, 0.8f);
  std::memset(mem(), 0, 64000);
  tunnel::start_tunnel();
  tunnel::DotTunnelState& s = tunnel::state;
  s.rings[5] = {10, -5, 0};
  s.rings[40] = {30, 20, 128};
  s.rings[60] = {-20, 0, 64};
  tunnel::draw_rings();
  const data::Blob shapes = DATA_BLOB(dot_tunnel_ring_shapes_bin);
  auto dot = [&](int size, int j, int c) {
    int i = (size * 64 + j) * 2 + c;
    return static_cast<int16_t>(shapes.bytes[2 * i] | shapes.bytes[2 * i + 1] << 8);
  };
  auto on_screen = [](int x, int y) { return x >= 0 && x < 320 && y >= 0 && y < 200; };
  uint8_t colour40 = static_cast<uint8_t>(std::lround(40 / 1.3) + 128);
  uint8_t colour60 = static_cast<uint8_t>(std::lround(60 / 1.3) + 64);
  int drawn = 0;
  for (int j = 0; j < 64; j++) {
    int x = dot(s.ring_size[60], j, 0) - 30, y = dot(s.ring_size[60], j, 1) + 5;
    EXPECT_EQ(s.dot_slots[j], on_screen(x, y) ? y * 320 + x : tunnel::kOffScreen) << j;
    x = dot(s.ring_size[40], j, 0) + 20, y = dot(s.ring_size[40], j, 1) + 25;
    ASSERT_TRUE(on_screen(x, y));
    EXPECT_EQ(s.dot_slots[64 + j], y * 320 + x);
    EXPECT_EQ(mem()[y * 320 + x], colour40) << j;
  }
  for (int i = 0; i < 64000; i++) drawn += mem()[i] == colour60;
  EXPECT_GT(drawn, 32);

  // Ring 60 turns invisible: ring 40 now takes slots 0..63 and erases ring 60's dots.
  s.rings[60].colour_base = 0;
  tunnel::draw_rings();
  for (int i = 0; i < 64000; i++) {
    if (mem()[i] != 0) {
      ASSERT_EQ(mem()[i], colour40) << i;
    }
  }

  // Pushed 200 pixels right, only the dots left of x = 320 land, and none wraps to a next row.
  std::memset(mem(), 0, 64000);
  tunnel::start_tunnel();
  s.rings[40] = {200, 0, 128};
  tunnel::draw_rings();
  int want = 0, got = 0;
  for (int j = 0; j < 64; j++)
    want += on_screen(dot(s.ring_size[40], j, 0) + 200, dot(s.ring_size[40], j, 1));
  for (int i = 0; i < 64000; i++) got += mem()[i] == colour40;
  EXPECT_EQ(got, want);
  EXPECT_GT(want, 0);
  EXPECT_LT(want, 64);
}

// The tunnel presents exactly 1,060 frames and bears only invisible rings from tick 958 on;
// Escape ends it after the frame in hand.
TEST_F(DotTunnel, Lasts1060Frames) {
  host::reset_display(320, 200, 0.8f);
  uint64_t before = presents();
  parts::dot_tunnel_part();
  EXPECT_EQ(presents() - before, 1060u);
  EXPECT_EQ(tunnel::state.tick, 1060);
  for (int i = 0; i < tunnel::kRings; i++) {
    int born = 1060 - (100 - i);  // tick count after the tick that bore record i
    if (born > 958)
      ASSERT_EQ(tunnel::state.rings[i].colour_base, 0) << i;
    else
      ASSERT_NE(tunnel::state.rings[i].colour_base, 0) << i;
  }
  host::quit_flag = true;
  before = presents();
  parts::dot_tunnel_part();
  EXPECT_EQ(presents() - before, 1u);
}

}  // namespace
