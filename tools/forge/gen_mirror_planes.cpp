// gen_mirror_planes.cpp -- the row 6 part's data: the ring and band quarter pictures, the
// running-light and lens palette tables, and the named file troll.up. Painters in
// tools/forge/mirror_planes/.
#include "tools/forge/forge.h"
#include "tools/forge/mirror_planes/mirror_planes.h"

namespace forge {

// 16 RGB entries: the 8 given ones twice (a palette read from any of the first 8 runs on).
static Bytes twice(const uint8_t (&entries)[8][3]) {
  Bytes out;
  for (int pass = 0; pass < 2; pass++)
    for (const auto& e : entries) out.insert(out.end(), e, e + 3);
  return out;
}

// The running light: one teal entry and seven black ones; the lens: two grey-violet gradients.
constexpr uint8_t kChase[8][3] = {{0, 30, 40}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                  {0, 0, 0},   {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
constexpr uint8_t kLensA[8][3] = {{30, 26, 30}, {60, 53, 60}, {50, 44, 50}, {40, 35, 40},
                                  {30, 26, 30}, {20, 17, 20}, {10, 8, 10},  {0, 0, 0}};
constexpr uint8_t kLensB[8][3] = {{0, 0, 0},    {10, 7, 10},  {20, 15, 20}, {30, 23, 30},
                                  {40, 31, 40}, {50, 38, 50}, {60, 46, 60}, {30, 23, 30}};

// Writes mirror_planes_mono_rings_picture.bin, mirror_planes_band_planes_picture.bin, the three
// palette tables, troll.up.
void gen_mirror_planes() {
  write_file("mirror_planes_mono_rings_picture.bin", mirror_planes::paint_rings());
  write_file("mirror_planes_band_planes_picture.bin", mirror_planes::paint_bands());
  write_file("mirror_planes_chase_palette_table.bin", twice(kChase));
  write_file("mirror_planes_lens_palette_table_a.bin", twice(kLensA));
  write_file("mirror_planes_lens_palette_table_b.bin", twice(kLensB));
  write_named_file("troll.up", mirror_planes::paint_portrait(named_file_size("troll.up")));
}

}  // namespace forge
