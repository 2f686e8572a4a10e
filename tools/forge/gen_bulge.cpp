// gen_bulge.cpp -- row 14's stretch_picture.
#include "tools/forge/forge.h"

namespace forge {

void gen_bulge() {}

}  // namespace forge
