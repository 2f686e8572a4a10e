// gen_placeholders.cpp -- zero bytes of the right size for every named file, so the asset
// store is complete before each file's own generator exists.
#include "tools/forge/forge.h"

namespace forge {

static const char* const kNames[] = {
#include "tools/forge/named_names.inc"
};

void gen_named_placeholders() {
  for (const char* name : kNames) write_named_file(name, {});
}

}  // namespace forge
