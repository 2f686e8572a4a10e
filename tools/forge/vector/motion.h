// motion.h -- motion as keys: tracks of timed keys with smooth interpolation, placement and
// camera matrices built from them, and the animation stream that quantises the motion into
// per-frame matrix deltas.
#pragma once
#include <array>
#include <vector>

#include "tools/forge/vector/mesh.h"

namespace forge::vector {

// One key of a track: at frame t the value v.
struct Key {
  double t;
  V3 v;
};

// A track of keys, interpolated with a Catmull-Rom cubic (tangents from the neighbouring keys
// over their time span; zero at both ends and at a key repeated by its neighbour, a hold, so
// motion starts and stops softly).
struct Track {
  std::vector<Key> keys;
  V3 at(double t) const;
};

// 1.14 rotation and integer translation, as the stream carries them.
using StreamMatrix = std::array<int32_t, 12>;

// Object placement: rotate by yaw (about y), pitch (about x), roll (about z), radians, then
// move to position.
StreamMatrix placement(V3 position, V3 yaw_pitch_roll);
// World-to-camera matrix of a camera at eye looking at target, rolled by roll radians.
StreamMatrix camera_at(V3 eye, V3 target, double roll);

// Per-frame state of every slot; frames[f][slot] is the state after animation frame f.
struct SlotState {
  bool visible;
  StreamMatrix m;
};

// Writes the stream: one frame per entry of frames (records for what changed since the
// previous frame, from all-hidden zero matrices), each ended with the FOV value, then the
// stream end.
Bytes encode_stream(const std::vector<std::vector<SlotState>>& frames, int fov);

}  // namespace forge::vector
