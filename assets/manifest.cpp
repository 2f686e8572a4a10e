// manifest.cpp -- the 53 built-in named files in registration order, with their keys.
// The bytes come from data/files/<name>, written by the forge.
#include "assets/assets.h"
#include "assets/named_files.h"
#include "data/blobs.h"

namespace assets {

#define ZV_CHECK_KEY(name, blob, key, listed_size) \
  static_assert(asset_name_key(name) == (key), "the key of " name " is not its name's");
ZV_NAMED_FILES(ZV_CHECK_KEY)
#undef ZV_CHECK_KEY

#define ZV_ENTRY(name, blob, key, listed_size) \
  {name, key, DATA_BLOB(blob).bytes, DATA_BLOB(blob).size},
static const ManifestEntry kManifest[] = {ZV_NAMED_FILES(ZV_ENTRY)};
#undef ZV_ENTRY
static_assert(sizeof kManifest / sizeof kManifest[0] == kManifestFiles);

const ManifestEntry* builtin_manifest() { return kManifest; }

}  // namespace assets
