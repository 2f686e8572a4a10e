// vector_scenes_test.cpp -- the two shipped vector scenes: loading, every stream frame, golden
// pictures of a few frames. (The first frames' goldens are the capture's, in
// tests/scripts/vector_parts.sh; to look at the frames, capture rows 1 and 15 with --png.)
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "data/blobs.h"
#include "host/display.h"
#include "parts/vector_a/vector_a_internal.h"
#include "parts/vector_city/vector_city_internal.h"
#include "tools/capture/capture_io.h"
#include "vector3d/vector3d.h"

namespace {

using vector3d::FrameResult;
using vector3d::LoadResult;
using vector3d::scene;

struct SceneFacts {
  const char* base;
  int32_t slots, objects, frames, fov;
};
const SceneFacts kScenes[] = {{"U2A", 6, 5, 521, 8704}, {"U2E", 58, 57, 1801, 7168}};

// Decodes the whole stream; returns the frame count, or -1 on a bad record or a wrong FOV.
int32_t decode_all(int32_t fov) {
  for (int32_t frames = 0;; frames++) {
    FrameResult r = vector3d::apply_frame();
    if (r == FrameResult::stream_end) return frames;
    if (r == FrameResult::bad_record || scene.fov != fov) return -1;
  }
}

uint64_t picture_hash() { return capture::fnv1a(host::display.display_memory, 64000); }

// Runs the stream to decoded frame `frame` of each listed frame, draws it, returns the hashes.
template <typename Draw>
std::vector<uint64_t> render(std::vector<int> frames, Draw draw) {
  std::vector<uint64_t> hashes;
  int decoded = 0;
  for (int f : frames) {
    while (decoded < f) {
      vector3d::apply_frame();
      decoded++;
    }
    draw(decoded);
    hashes.push_back(picture_hash());
  }
  return hashes;
}

class VectorScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    assets::register_builtin_files();
    host::reset_display(320, 200, 0.8f);
  }
};

}  // namespace

// Slot counts, copies sharing their original's data, pools within their capacities, and a
// stream whose every frame decodes with the scene's FOV and no slot out of range.
TEST_F(VectorScenes, ShippedScenesLoadAndEveryFrameDecodes) {
  for (const SceneFacts& s : kScenes) {
    SCOPED_TRACE(s.base);
    vector3d::reset_engine();
    ASSERT_EQ(vector3d::load_scene(s.base), LoadResult::ok);
    EXPECT_EQ(scene.slot_count, s.slots);
    EXPECT_EQ(scene.object_count, s.objects);
    EXPECT_EQ(scene.matrix_count, s.objects);
    EXPECT_EQ(scene.stream_count, 1);
    EXPECT_LE(scene.file_used, vector3d::kFilePoolBytes);
    for (int32_t i = 1; i < scene.slot_count; i++) {
      const vector3d::Object& o = *scene.slots[i].object;
      EXPECT_EQ(o.order_list_count, 9);
      for (int32_t j = 1; j < i; j++)
        if (scene.slots[j].file_number == scene.slots[i].file_number) {
          EXPECT_EQ(o.vertices, scene.slots[j].object->vertices);
          EXPECT_EQ(o.transformed, scene.slots[j].object->transformed);
          EXPECT_NE(o.placement, scene.slots[j].object->placement);
        }
    }
    EXPECT_EQ(decode_all(s.fov), s.frames);
    EXPECT_TRUE(scene.stream_ended);
    EXPECT_EQ(scene.read_position, scene.stream_start[0]);
  }
}

// Golden pictures of the row 1 shot (background, scene, letterbox).
TEST_F(VectorScenes, VectorAFrames) {
  ASSERT_TRUE(parts::vector_a_set_up());
  parts::vector_a_start_view();
  std::vector<uint64_t> h = render({150, 520}, [](int) { parts::vector_a_draw_frame(); });
  EXPECT_EQ(h, (std::vector<uint64_t>{0x129c8aef037e24b1ull, 0xf6b423131a712a4dull}));
  // Rows 0..24 and 175..199 are the background's alone.
  data::Blob picture = DATA_BLOB(vector_a_background_bin);
  EXPECT_EQ(std::memcmp(host::display.display_memory, picture.bytes, 25 * 320), 0);
  EXPECT_EQ(std::memcmp(host::display.display_memory + 175 * 320, picture.bytes + 175 * 320, 25 * 320), 0);
}

// Golden pictures of the city flight, the "s01" stretch among them.
TEST_F(VectorScenes, VectorCityFrames) {
  vector3d::reset_engine();
  ASSERT_EQ(vector3d::load_scene("U2E"), LoadResult::ok);
  parts::vector_city_start_view();
  std::vector<uint64_t> h = render(
      {600, 1000, 1500}, [](int decoded) { parts::vector_city_draw_frame(2 * decoded); });
  EXPECT_EQ(h, (std::vector<uint64_t>{0xee5dbf8b7747c0adull, 0xdc12b0c69485ff18ull,
                                      0x97f32f9ce8e0ad3dull}));
  // The letterbox: colour 255 above the window, 0 below it.
  const uint8_t* mem = host::display.display_memory;
  for (int i = 0; i < 25 * 320; i++) ASSERT_EQ(mem[i], 255);
  for (int i = 175 * 320; i < 200 * 320; i++) ASSERT_EQ(mem[i], 0);
}
