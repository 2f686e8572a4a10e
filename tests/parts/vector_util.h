// vector_util.h -- what the tests of the two vector parts share: a shipped scene's facts and
// their check, the whole stream decoded, frames drawn and hashed, and a part run with song 0
// that logs its presents.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "tests/world.h"
#include "tools/capture/capture_io.h"
#include "vector3d/vector3d.h"

namespace test {

struct SceneFacts {
  const char* base;
  int32_t slots, objects, frames, fov;
};

// Decodes the whole stream; returns the frame count, or -1 on a bad record or a wrong FOV.
inline int32_t decode_all(int32_t fov) {
  for (int32_t frames = 0;; frames++) {
    vector3d::FrameResult r = vector3d::apply_frame();
    if (r == vector3d::FrameResult::stream_end) return frames;
    if (r == vector3d::FrameResult::bad_record || vector3d::scene.fov != fov) return -1;
  }
}

// Slot counts, copies sharing their original's data, pools within their capacities, and a
// stream whose every frame decodes with the scene's FOV and no slot out of range.
inline void expect_scene_loads(const SceneFacts& s) {
  using vector3d::scene;
  vector3d::reset_engine();
  ASSERT_EQ(vector3d::load_scene(s.base), vector3d::LoadResult::ok);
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

inline uint64_t picture_hash() { return capture::fnv1a(host::display.display_memory, 64000); }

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

// The shipped scenes with the built-in files registered and a 320 x 200 display.
class VectorScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    assets::register_builtin_files();
    host::reset_display(320, 200, 0.8f);
  }
};

// A world where Escape came before the music cue.
class QuitBeforeTheCue : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    host::quit_flag = true;
  }
};

// What the presents of one part run saw: how many, and the audible position at present
// number `watch` (0 = the first).
struct PresentLog {
  uint64_t count, watch;
  uint16_t order;
  uint8_t row;
};
inline PresentLog present_log;

inline void log_present() {
  if (present_log.count++ == present_log.watch) {
    present_log.order = music::audible_order();
    present_log.row = music::audible_row();
  }
}

// Starts song 0 at start_order, runs the part, returns its presents.
inline PresentLog run_with_music(void (*part)(), int start_order, int width, int height,
                                 uint64_t watch) {
  World world(width, height);
  present_log = {};
  present_log.watch = watch;
  music::SongImage song = music::song_image(0);
  EXPECT_TRUE(music::start_song(song.bytes, song.size, start_order));
  host::set_present_hook(log_present);
  part();
  return present_log;
}

}  // namespace test
