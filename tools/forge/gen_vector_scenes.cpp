// gen_vector_scenes.cpp -- the vector scenes "U2A" (row 1) and "U2E" (row 15): objects,
// headers with palettes, camera and object flights, and the row 1 background picture.
#include "tools/forge/forge.h"
#include "tools/forge/vector/scene_file.h"

namespace forge {

// Both scenes and their pictures.
void gen_vector_scenes() {
  vector::make_scene_a();
  vector::make_scene_city();
}

}  // namespace forge
