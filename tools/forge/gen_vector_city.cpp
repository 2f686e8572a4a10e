// gen_vector_city.cpp -- the vector scene "U2E": objects, header with palette, camera
// and object flights. Shot in tools/forge/vector_city/, built with the scene kit of
// tools/forge/vector/.
#include "tools/forge/forge.h"
#include "tools/forge/vector/scene_file.h"

namespace forge {

void gen_vector_city() { vector::make_scene_city(); }

}  // namespace forge
