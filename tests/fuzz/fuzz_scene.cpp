// fuzz_scene.cpp -- libFuzzer target: the 3D object and scene loader, then the stream and the
// renderer for up to 32 frames. The input is the scene's files, split at the marker "|FZ|":
// header (.00M), stream index (.0AA), first stream (.0AB), then objects .001, .002, ...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/display.h"
#include "vector3d/vector3d.h"

namespace {

constexpr char kMarker[] = "|FZ|";
constexpr size_t kMaxFiles = 12;

std::vector<std::vector<uint8_t>> files;
std::vector<std::string> names;
std::vector<assets::ManifestEntry> entries;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  files.clear();
  names.clear();
  entries.clear();
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  while (files.size() < kMaxFiles) {
    const uint8_t* cut =
        static_cast<const uint8_t*>(memmem(p, static_cast<size_t>(end - p), kMarker, 4));
    files.emplace_back(p, cut ? cut : end);
    if (!cut) break;
    p = cut + 4;
  }
  for (size_t i = 0; i < files.size(); i++) {
    char name[16];
    if (i == 0)
      std::snprintf(name, sizeof name, "FZZ.00M");
    else if (i == 1)
      std::snprintf(name, sizeof name, "FZZ.0AA");
    else if (i == 2)
      std::snprintf(name, sizeof name, "FZZ.0AB");
    else
      std::snprintf(name, sizeof name, "FZZ.%03d", static_cast<int>(i - 2));
    names.push_back(name);
  }
  for (size_t i = 0; i < files.size(); i++)
    entries.push_back({names[i].c_str(), assets::asset_name_key(names[i].c_str()),
                       files[i].data(),  // null for an empty file, as a caller may hand in
                       static_cast<int32_t>(files[i].size())});
  assets::register_files(entries.data(), static_cast<int>(entries.size()));
  vector3d::reset_engine();
  if (vector3d::load_scene("FZZ") != vector3d::LoadResult::ok) return 0;
  host::reset_display(320, 200, 0.8f);
  for (int frame = 0; frame < 32; frame++) {
    vector3d::FrameResult r = vector3d::apply_frame();
    if (r != vector3d::FrameResult::frame_end) break;
    vector3d::draw_scene_frame(vector3d::scene.fov, nullptr);
  }
  return 0;
}
