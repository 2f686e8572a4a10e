// scene_city.cpp -- "U2E": the city at night (placeholder until the city is modelled).
#include "tools/forge/vector/scene_file.h"

namespace forge::vector {

void make_scene_city() {}

}  // namespace forge::vector
