// polyhedra_tunnel_test.cpp -- rows 4 and 5: the wipe and the board drop, the choreography at
// its cue steps, the scene's ends on the sync value and the step limit; the tunnel's palette,
// ring placement and erasing, and its fixed length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/blobs.h"
#include "host/display.h"
#include "host/host.h"
#include "parts/dot_tunnel/dot_tunnel_internal.h"
#include "parts/parts.h"
#include "parts/polyhedra/polyhedra_internal.h"
#include "platform/headless/headless.h"

namespace {

namespace poly = parts::polyhedra;
namespace tunnel = parts::dot_tunnel;

uint8_t* mem() { return host::display.display_memory; }
uint64_t presents() { return platform::headless::last_picture().presents; }

class RowsFourFive : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::reset();
    host::reset_pacer();
    host::quit_flag = false;
  }
  void TearDown() override { host::quit_flag = false; }
};

// ---- row 4

// The curtains close in 47 frames while entries 0..127 go to grey 30; entry 0 ends black with
// the write port at entry 1, and the rest of the palette is left alone.
TEST_F(RowsFourFive, WipeRuns47FramesAndGreysTheLowerPalette) {
  host::reset_display(320, 400, 0.8f);
  for (int i = 0; i < 256; i++) host::display.palette[i] = static_cast<uint32_t>(i * 0x010101 & 0xFCFCFC);
  std::memset(mem(), 7, 128000);
  uint64_t before = presents();
  EXPECT_EQ(poly::run_wipe(), 47);
  EXPECT_EQ(presents() - before, 47u);
  EXPECT_EQ(host::display.palette[0], 0u);
  EXPECT_EQ(host::display.dac_write_index, 1);
  EXPECT_EQ(host::display.dac_write_component, 0);
  for (int i = 1; i < 128; i++) ASSERT_EQ(host::display.palette[i], 120u * 0x010101) << i;
  for (int i = 128; i < 256; i++)
    ASSERT_EQ(host::display.palette[i], static_cast<uint32_t>(i * 0x010101 & 0xFCFCFC)) << i;
  for (int i = 0; i < 128000; i++) ASSERT_EQ(mem()[i], 0) << i;
}

// The board bounces six times and rests after 177 drawn frames on rows 153..199.
TEST_F(RowsFourFive, BoardDropRests177FramesLaterOnRows153To199) {
  host::reset_display(320, 200, 0.8f);
  std::memset(mem(), 0, 64000);
  EXPECT_EQ(poly::run_board_drop(), 177);
  const uint8_t* picture = DATA_BLOB(drop_board_picture_bin).bytes;
  for (int r = 0; r < 153; r++)
    for (int x = 0; x < 320; x++) ASSERT_EQ(mem()[r * 320 + x], 0) << r;
  for (int r = 153; r < 200; r++)
    ASSERT_EQ(std::memcmp(mem() + r * 320, picture + ((r - 153) * 544 >> 8) * 320, 320), 0) << r;
  for (int i = 0; i < 3 * 16; i++) {
    int entry = i / 3, c = i % 3;
    ASSERT_EQ(*host::dac_byte(entry, c), poly::drop_board_palette[i] * 4) << i;
  }
}

// The cue steps of the choreography: the three bounces, the spring's swing, the board gone,
// the shade mode, the last steps that draw A and B, black from step 2,133.
TEST_F(RowsFourFive, ChoreographyAtItsCueSteps) {
  host::reset_display(320, 200, 0.8f);
  poly::reset_renderer();
  poly::start_choreography();
  std::memset(mem(), 3, 64000);
  std::memset(poly::renderer.background_copy, 3, 64000);
  std::memcpy(poly::state.base_palette, poly::drop_board_palette, 48);
  poly::renderer.shade_mode = 9;
  poly::PolyhedraState& s = poly::state;
  int32_t min_scale = 1000, max_scale = 0, shade_switch = 0, last_a = 0, last_b = 0;
  int32_t bounce_speed[3] = {}, bounces = 0;
  for (int32_t step = 1; step <= 2200; step++) {
    int32_t speed_before = s.drop_speed;
    poly::choreography_step();
    ASSERT_EQ(s.step, step);
    if (step < 710 && s.drop_speed < 0 && speed_before > 0) {
      ASSERT_LT(bounces, 3);
      bounce_speed[bounces++] = s.drop_speed;
      EXPECT_EQ(step, bounces == 1 ? 150 : bounces == 2 ? 408 : 667);
    }
    if (step <= 800) {
      min_scale = std::min({min_scale, s.scale_a_x, s.scale_a_y});
      max_scale = std::max({max_scale, s.scale_a_x, s.scale_a_y});
    }
    if (!shade_switch && poly::renderer.shade_mode == 10) shade_switch = step;
    if (s.scale_a_x > 4) last_a = step;
    if (step > 800 && s.scale_b > 4) last_b = step;
    if (step == 709) {
      EXPECT_EQ(s.drop_y, -4279);  // high after the third bounce
    }
    if (step == 800) {
      EXPECT_EQ(s.drop_y, -2823);  // 91 steps of 16 down, then A hovers
    }
    if (step == 789) {
      for (int i = 0; i < 150 * 320; i++) ASSERT_EQ(poly::renderer.background_copy[i], 3) << i;
      for (int i = 150 * 320; i < 64000; i++) {
        ASSERT_EQ(poly::renderer.background_copy[i], 0) << i;
        ASSERT_EQ(mem()[i], 0) << i;
      }
    }
    if (step == 794) {
      EXPECT_EQ(s.working_palette[3 * 2], 30);  // the red set is shown
    }
    if (step >= 2133) {
      for (uint8_t c : s.working_palette) ASSERT_EQ(c, 0) << step;
    }
  }
  EXPECT_EQ(bounces, 3);
  EXPECT_EQ(bounce_speed[0], -3985);
  EXPECT_EQ(bounce_speed[1], -4013);
  EXPECT_EQ(bounce_speed[2], -4462);
  EXPECT_EQ(min_scale, 88);
  EXPECT_EQ(max_scale, 152);
  EXPECT_EQ(shade_switch, 860);
  EXPECT_EQ(last_a, 2123);
  EXPECT_EQ(last_b, 2184);
}

// The scene loop stops on the first sync value of -15..-1 and runs on through 0, positive
// values and -16 or less; otherwise it stops at the step limit.
int16_t scripted_sync[8];
int scripted_polls;
int16_t next_sync() { return scripted_sync[scripted_polls++ % 8]; }

TEST_F(RowsFourFive, SceneEndsOnTheSyncValueOrTheStepLimit) {
  struct Case {
    int16_t values[8];
    int32_t steps;
  };
  const Case cases[] = {
      {{0, 31, -16, -32, -15, 0, 0, 0}, 4},
      {{5, -1, 0, 0, 0, 0, 0, 0}, 1},
      {{-32, -16, 0, 1, -32, -20, 31, -16}, 20},  // from step 6,980: the limit
  };
  host::reset_display(320, 200, 0.8f);
  for (const Case& c : cases) {
    poly::reset_renderer();
    poly::start_choreography();
    poly::set_up_scene();
    std::memcpy(poly::state.working_palette, poly::state.base_palette, 48);
    if (c.steps == 20) poly::state.step = poly::kStepLimit - 20;
    std::memcpy(scripted_sync, c.values, sizeof scripted_sync);
    scripted_polls = 0;
    uint64_t before = presents();
    EXPECT_EQ(poly::run_scene(next_sync), c.steps);
    EXPECT_EQ(presents() - before, static_cast<uint64_t>(c.steps));
  }
  EXPECT_EQ(poly::state.step, poly::kStepLimit);
}

// With Escape before the music's cue the whole part falls through without presenting.
TEST_F(RowsFourFive, PolyhedraQuitBeforeTheCuePresentsNothing) {
  host::reset_display(320, 400, 0.8f);
  host::quit_flag = true;
  uint64_t before = presents();
  parts::polyhedra_part();
  EXPECT_EQ(presents() - before, 0u);
  EXPECT_EQ(host::display.mode_height, 200);
}

// ---- row 5

TEST_F(RowsFourFive, TunnelTablesAndPalette) {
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
TEST_F(RowsFourFive, TunnelPlacesErasesAndClipsRings) {
  host::reset_display(320, 200, 0.8f);
  std::memset(mem(), 0, 64000);
  tunnel::start_tunnel();
  tunnel::DotTunnelState& s = tunnel::state;
  s.rings[5] = {10, -5, 0};
  s.rings[40] = {30, 20, 128};
  s.rings[60] = {-20, 0, 64};
  tunnel::draw_rings();
  const data::Blob shapes = DATA_BLOB(ring_shapes_bin);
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
TEST_F(RowsFourFive, TunnelLasts1060Frames) {
  host::reset_display(320, 200, 0.8f);
  uint64_t before = presents();
  parts::dot_tunnel_part();
  EXPECT_EQ(presents() - before, 1060u);
  EXPECT_EQ(tunnel::state.tick, 1060);
  for (int i = 0; i < tunnel::kRings; i++) {
    int born = 1060 - (100 - i);  // tick count after the tick that bore record i
    if (born > 958) ASSERT_EQ(tunnel::state.rings[i].colour_base, 0) << i;
    else ASSERT_NE(tunnel::state.rings[i].colour_base, 0) << i;
  }
  host::quit_flag = true;
  before = presents();
  parts::dot_tunnel_part();
  EXPECT_EQ(presents() - before, 1u);
}

}  // namespace
