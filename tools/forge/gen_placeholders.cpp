// gen_placeholders.cpp -- zero bytes of the right size for every named file, so the asset
// store is complete before each file's own generator exists.
#include "assets/named_files.h"
#include "tools/forge/forge.h"

namespace forge {

#define ZV_NAME(name, blob, key, size) name,
static const char* const kNames[] = {ZV_NAMED_FILES(ZV_NAME)};
#undef ZV_NAME

void gen_named_placeholders() {
  for (const char* name : kNames) write_named_file(name, {});
}

}  // namespace forge
