// gen_endscroll.cpp -- placeholder: this asset family has no generator yet.
#include "tools/forge/forge.h"

namespace forge {

void gen_endscroll() {}

}  // namespace forge
