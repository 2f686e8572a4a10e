// gen_opening.cpp -- placeholder: this asset family has no generator yet.
#include "tools/forge/forge.h"

namespace forge {

void gen_opening() {}

}  // namespace forge
