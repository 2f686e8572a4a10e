// scene_file.h -- the files around the objects: scene header with palette and object list,
// stream index, and the palette ramps both scenes build their colours from.
#pragma once
#include <vector>

#include "tools/forge/forge.h"

namespace forge::vector {

struct Rgb {
  double r, g, b;  // 0..63
};
using Palette = std::vector<Rgb>;  // 256 entries

// Entries first..first+count-1 run from a to b, with gamma bending the middle.
void ramp(Palette& p, int first, int count, Rgb a, Rgb b, double gamma);

// The scene header: signature, list offset 784, mode 0, palette, slot count and file numbers.
Bytes scene_header(const Palette& palette, const std::vector<int>& numbers);
// The stream index naming the one stream 1.
Bytes stream_index();
// The palette as 6-bit RGB bytes.
Bytes palette_bytes(const Palette& p, int first, int count);

// The two scenes (vector_a/scene.cpp, vector_city/scene.cpp).
void make_scene_a();
void make_scene_city();

}  // namespace forge::vector
