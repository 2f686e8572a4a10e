// gen_vector_scenes.cpp -- placeholder: this asset family has no generator yet.
#include "tools/forge/forge.h"

namespace forge {

void gen_vector_scenes() {}

}  // namespace forge
