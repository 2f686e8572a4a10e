// fuzz_anim_stream.cpp -- libFuzzer target: the animation stream decoder on arbitrary bytes,
// as the stream of the built-in "U2A" scene (its header and objects as they are). After every
// call the read position lies inside the stream, and a call after a bad record changes no
// placement: a cut-short record is never read, nor applied, twice.
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "vector3d/vector3d.h"

namespace {

std::vector<assets::ManifestEntry> entries;
std::vector<uint8_t> stream;

// Every slot's placement, to compare before and after a call.
std::vector<int32_t> placements() {
  std::vector<int32_t> m;
  const vector3d::Scene& s = vector3d::scene;
  for (int32_t i = 0; i < s.slot_count; i++)
    if (s.slots[i].object)
      m.insert(m.end(), s.slots[i].object->placement->m, s.slots[i].object->placement->m + 12);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  stream.assign(data, data + size);
  entries.assign(assets::builtin_manifest(), assets::builtin_manifest() + assets::kManifestFiles);
  for (auto& e : entries)
    if (std::strcmp(e.name, "U2A.0AB") == 0) {
      e.data = stream.data();
      e.size = static_cast<int32_t>(stream.size());
    }
  assets::register_files(entries.data(), static_cast<int>(entries.size()));
  vector3d::reset_engine();
  if (vector3d::load_scene("U2A") != vector3d::LoadResult::ok) return 0;
  const vector3d::Scene& s = vector3d::scene;
  for (int call = 0; call < 256; call++) {
    vector3d::FrameResult r = vector3d::apply_frame();
    const uint8_t* start = s.stream_start[s.current_stream];
    if (s.read_position < start || s.read_position > s.stream_end[s.current_stream])
      __builtin_trap();
    if (r == vector3d::FrameResult::stream_end) break;
    if (r == vector3d::FrameResult::bad_record) {
      // A record cut short by the end of the file leaves the read position at the end: the
      // next call meets the same end and applies nothing. (After a bad slot number the read
      // position lies past its byte and the next call goes on with the records after it.)
      if (s.read_position != s.stream_end[s.current_stream]) break;
      std::vector<int32_t> before = placements();
      if (vector3d::apply_frame() != vector3d::FrameResult::bad_record || placements() != before)
        __builtin_trap();
      break;
    }
  }
  return 0;
}
