// vector_city_internal.h -- the stages of the vector city, for its tests and benchmarks.
#pragma once
#include <cstdint>

namespace parts::vector_city {

// Letterbox colours into the loaded scene palette, palette port, projection, display cleared.
void start_view();
// One picture of the flight with the scene tick counter at scene_ticks (2 per decoded frame):
// black frame, colour 255 above, the scene with the ground and "s01" depth rules.
void draw_frame(int32_t scene_ticks);

}  // namespace parts::vector_city
