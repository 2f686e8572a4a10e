// plasma_test.cpp -- row 10: the plasma's rule-built tables, its fade step and weave; the
// cube's tables, the blending bell, the key blend, the path's geometry, the trail erase and
// the unsigned music tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/blobs.h"
#include "parts/plasma/plasma_internal.h"

namespace {

using namespace parts::plasma;

// The wave spans 2..125 and the warps 18..1005 and 73..1974, each repeating every 4,096.
TEST(Plasma, RuleBuiltTablesSpanTheirRangesWithPeriod4096) {
  build_plasma_tables();
  const PlasmaTables& t = plasma_tables;
  EXPECT_EQ(*std::min_element(t.wave, t.wave + 16384), 2);
  EXPECT_EQ(*std::max_element(t.wave, t.wave + 16384), 125);
  EXPECT_EQ(*std::min_element(t.warp_1, t.warp_1 + 8192), 18);
  EXPECT_EQ(*std::max_element(t.warp_1, t.warp_1 + 8192), 1005);
  EXPECT_EQ(*std::min_element(t.warp_2, t.warp_2 + 8192), 73);
  EXPECT_EQ(*std::max_element(t.warp_2, t.warp_2 + 8192), 1974);
  for (int i = 0; i < 4096; i++) {
    ASSERT_EQ(t.wave[i], t.wave[i + 12288]);
    ASSERT_EQ(t.warp_2[i], t.warp_2[i + 4096]);
  }
  EXPECT_EQ(t.wave[777], 118);  // 118.50
  EXPECT_EQ(t.wave[3000 + 8192], 15);
  EXPECT_EQ(t.warp_1[100], 635);
  EXPECT_EQ(t.warp_2[2500 + 4096], 524);
  EXPECT_EQ(kPlasmaSlide[2], 60);
  EXPECT_EQ(kPlasmaSlide[64], 404);
  EXPECT_EQ(kPlasmaHump[63], 62);
}

TEST(Plasma, DeltaSetsHoldTheirTargets) {
  build_delta_sets();
  const PlasmaState& s = state;
  EXPECT_EQ(s.deltas[0][0], -126);                   // set 0, entry 0 red: 2 h(0) - 126
  EXPECT_EQ(s.deltas[0][3 * 63], 2 * 62 - 126);      // entry 63 red: h(63)
  EXPECT_EQ(s.deltas[0][3 * 64], 2 * 62 - 126);      // entry 64 red: g(0) = h(63)
  EXPECT_EQ(s.deltas[0][3 * 255 + 2], 2 * 0 - 126);  // entry 255 blue: g(63) = h(0)
  EXPECT_EQ(s.deltas[1][3 * 200 + 1], 8 * 62);       // set 1, block 3 green: 62
  EXPECT_EQ(s.deltas[1][3 * 130 + 1], 8 * kPlasmaHump[2]);
  EXPECT_EQ(s.deltas[2][3 * 100], 8 * (kPlasmaHump[36] / 2));
  EXPECT_EQ(s.deltas[2][3 * 250 + 1], 0);
}

TEST(Plasma, FadeStepCarriesFromTheFractionAndWraps) {
  uint8_t fade[1536] = {};
  int16_t delta[768];
  for (int16_t& d : delta) d = -126;  // 0xFF82
  fade_step(fade, delta);
  EXPECT_EQ(fade[0], 255);  // white in six bits
  EXPECT_EQ(fade[768], 0x82);
  fade_step(fade, delta);  // 0x82 + 0x82 carries
  EXPECT_EQ(fade[0], 255);
  EXPECT_EQ(fade[768], 0x04);
  // The first fade of set 0 ends near its targets after 127 steps.
  for (int i = 0; i < 768; i++) delta[i] = static_cast<int16_t>(2 * 40 - 126);
  std::memset(fade, 0, sizeof fade);
  for (int k = 0; k < 127; k++) fade_step(fade, delta);
  EXPECT_NEAR(fade[0] & 63, 40, 1);
}

TEST(Plasma, WeaveTakesLayerBOnEvenSumsFromColumnTwoOnAndStopsAtRow400) {
  PlasmaState& s = state;
  for (int y = 0; y < kPlasmaRows; y++)
    for (int k = 0; k < kPlasmaColumns; k++) {
      s.layer_a[y][k] = static_cast<uint8_t>(k);
      s.layer_b[y][k] = static_cast<uint8_t>(100 + k);
    }
  std::vector<uint8_t> screen(320 * 402, 0xEE);
  weave(screen.data(), 380);
  EXPECT_EQ(screen[380 * 320 + 0], 102);         // (0, 0): even, layer B, column 2
  EXPECT_EQ(screen[380 * 320 + 1], 2);           // odd: layer A
  EXPECT_EQ(screen[381 * 320 + 0], 2);           // (0, 1): odd
  EXPECT_EQ(screen[399 * 320 + 319], 100 + 81);  // (319, 19): even, column 2 + 79
  EXPECT_EQ(screen[379 * 320], 0xEE);
  EXPECT_EQ(screen[400 * 320], 0xEE);
}

// ---------------------------------------------------------------------------------------------
// The cube
// ---------------------------------------------------------------------------------------------

TEST(Cube, TablesFollowTheirRules) {
  build_cube_tables();
  const CubeTables& t = cube_tables;
  EXPECT_EQ(t.wave_sine[128], 126);  // the short pi keeps the peak below 127
  EXPECT_EQ(t.wave_sine[384], -126);
  EXPECT_EQ(t.wave_sine[0], 0);
  for (int k = 0; k < 3; k++) {
    auto [lo, hi] = std::minmax_element(t.textures[k], t.textures[k] + 64 * 256);
    EXPECT_EQ(*lo, 64 * k + 1) << k;
    EXPECT_EQ(*hi, 64 * k + 63) << k;
  }
  EXPECT_EQ(static_cast<int8_t>(t.wave_offsets[16][0]), 42);
  EXPECT_EQ(static_cast<int8_t>(t.wave_offsets[48][200]), -42);
  EXPECT_EQ(t.sine[0], 0);
  EXPECT_EQ(t.sine[256], 32766);
  EXPECT_EQ(t.sine[768], -32765);
  EXPECT_EQ(*std::min_element(t.sine, t.sine + 1024), -32765);
  const uint8_t* p = t.base_palette;
  EXPECT_EQ(p[3 * 40 + 0], 16);  // 32-63: (2n, 2n, 63)
  EXPECT_EQ(p[3 * 40 + 2], 63);
  EXPECT_EQ(p[3 * 170 + 0], 21);  // 160-191: (31 - n, 2n, 21)
  EXPECT_EQ(p[3 * 170 + 1], 20);
  EXPECT_EQ(p[3 * 150 + 2], 14);  // 128-159: (n, 0, 2n / 3)
  for (int i = 3 * 192; i < 768; i++) ASSERT_EQ(p[i], 0);
}

// The blending bell, read as one kernel of 1,024 values: symmetric, peaking at 16,179, within
// 1% of a raised cosine.
TEST(Cube, BlendWeightsAreARaisedCosineBell) {
  data::Blob b = DATA_BLOB(plasma_cube_blend_weights_bin);
  ASSERT_EQ(b.size, 2048);
  const int16_t* k = reinterpret_cast<const int16_t*>(b.bytes);
  EXPECT_EQ(k[0], 0);
  EXPECT_EQ(k[256], 8293);
  EXPECT_EQ(k[511], 16179);
  EXPECT_EQ(k[512], 16179);
  EXPECT_EQ(*std::max_element(k, k + 1024), 16179);
  const int16_t start[8] = {0, 0, 0, 0, 2, 3, 5, 7};
  for (int s = 0; s < 8; s++) EXPECT_EQ(k[s], start[s]) << s;
  EXPECT_EQ(k[255], 8243);
  for (int s = 1; s < 1024; s++) {
    ASSERT_EQ(k[s], k[1024 - s]) << s;
    double shape = 32768 * (1 + std::cos(3.14159265358979 * (s - 512) / 512)) / 4;
    ASSERT_LE(std::fabs(k[s] - shape), 327.68) << s;
  }
  for (int t = 0; t < 256; t++) {
    int sum = k[t] + k[256 + t] + k[512 + t] + k[768 + t];
    ASSERT_GE(sum, 32762) << t;
    ASSERT_LE(sum, 32765) << t;
  }
}

TEST(Cube, KeyBlendAtAFractionOfZeroAndAcrossAKeyBoundary) {
  int32_t at0[8], before[8], after[8];
  blend_keys(1024, at0);  // keys 4..7, t = 0: 8293 key 4 + 16179 key 5 + 8293 key 6
  EXPECT_EQ(at0[1], (8293 * 2000 + 16179 * -150 + 8293 * 0) / 32768);
  EXPECT_EQ(at0[2], (8293 * 500 + 16179 * 500 + 8293 * 500) / 32768);
  EXPECT_EQ(at0[3], (8293 * 400 + 16179 * 500 + 8293 * 600) / 32768);
  blend_keys(1280 - 1, before);
  blend_keys(1280, after);
  for (int v = 0; v < 8; v++) EXPECT_LE(std::abs(after[v] - before[v]), 12) << v;
  // Past the last key the path holds it.
  int32_t end[8];
  blend_keys(200 * 256, end);
  EXPECT_EQ(end[2], (32765 * 500) / 32768);
}

TEST(Cube, OverTheWholePathTheCubeStaysInFrontAndInsideTheBuffer) {
  build_cube_tables();
  reset_cube();
  for (int f = 1; f <= 2600; f++) {
    cube_state.frame_count = f;
    transform_cube();
    light_faces();
    ASSERT_LE(cube_state.visible_count, 3) << f;
    for (int v = 0; v < 8; v++) ASSERT_GE(cube_state.cam[v][2], 86) << f;
    for (int i = 0; i < cube_state.visible_count; i++) {
      const int32_t faces[6][4] = {{1, 2, 3, 0}, {7, 6, 5, 4}, {0, 4, 5, 1},
                                   {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
      for (int c : faces[cube_state.visible[i]]) {
        ASSERT_GE(cube_state.screen[c][0], 50) << f;
        ASSERT_LE(cube_state.screen[c][0], 587) << f;
      }
    }
  }
}

// From its first turns (frame 240) until well after the music ends it (754 frames in), the cube
// is framed whole: every corner inside the shown columns 160..479 and the buffer's rows, so the
// cut to the next part lands on the whole cube, not on one face at the camera.
TEST(Cube, UntilTheMusicEndsItTheCubeIsFramedWhole) {
  build_cube_tables();
  reset_cube();
  for (int f = 240; f <= 900; f++) {
    cube_state.frame_count = f;
    transform_cube();
    for (int v = 0; v < 8; v++) {
      int32_t x = cube_state.screen[v][0], y = cube_state.screen[v][1];
      ASSERT_TRUE(x >= 160 && x <= 479 && y >= 0 && y < kBufferRows) << f << " " << v;
    }
  }
}

TEST(Cube, TheTrailBeyondThisFramesSilhouetteIsErasedAfterIt) {
  reset_cube();
  CubeState& s = cube_state;
  std::memset(s.buffer[5], 7, kBufferWidth);
  s.ring_index = 1;
  s.ring[0][5] = {100, 200};  // the previous frame's extent
  s.ring[1][5] = {120, 180};  // this frame's
  erase_trail();
  for (int x = 100; x < 120; x++) ASSERT_EQ(s.buffer[5][x], 0) << x;
  for (int x = 120; x <= 180; x++) ASSERT_EQ(s.buffer[5][x], 7) << x;
  for (int x = 181; x <= 200; x++) ASSERT_EQ(s.buffer[5][x], 0) << x;
  EXPECT_EQ(s.buffer[5][99], 7);
  EXPECT_EQ(s.ring[0][5].left, 640);
  EXPECT_EQ(s.ring[0][5].right, 0);
  EXPECT_EQ(s.ring_index, 2);
}

TEST(Cube, MusicTestsReadTheSyncValueAsUnsigned) {
  EXPECT_TRUE(cube_wait_over(-32));  // 65,504: the cube starts at once after the plasma
  EXPECT_TRUE(cube_wait_over(13));
  EXPECT_FALSE(cube_wait_over(12));
  EXPECT_FALSE(cube_wait_over(0));
  EXPECT_TRUE(cube_runs(-32));
  EXPECT_TRUE(cube_runs(-5));
  EXPECT_FALSE(cube_runs(-4));
  EXPECT_FALSE(cube_runs(-1));
  EXPECT_TRUE(cube_runs(31));
}

}  // namespace
