// gen_vector_a.cpp -- the vector scene "U2A": objects, header with palette, camera and
// object flights, and the background picture. Shot in tools/forge/vector_a/, built with the
// scene kit of tools/forge/vector/.
#include "tools/forge/forge.h"
#include "tools/forge/vector/scene_file.h"

namespace forge {

void gen_vector_a() { vector::make_scene_a(); }

}  // namespace forge
