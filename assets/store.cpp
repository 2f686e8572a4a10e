// store.cpp -- the asset store: an open-addressed table from name key to handle.
#include <cstring>

#include "assets/assets.h"

namespace assets {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

constexpr int kSlots = 128;  // power of two, at least twice kMaxFiles

struct Store {
  AssetHandle handles[kMaxFiles];
  uint32_t keys[kSlots];
  uint8_t slot_handle[kSlots];  // handle index + 1; 0 empty
  int count;
};
static Store store;

// Slot of key, or of the empty slot where it would go.
static int find_slot(uint32_t key) {
  int s = static_cast<int>((key * 0x9E3779B1u) >> 25) & (kSlots - 1);
  while (store.slot_handle[s] != 0 && store.keys[s] != key) s = (s + 1) & (kSlots - 1);
  return s;
}

void register_files(const ManifestEntry* entries, int count) {
  std::memset(store.slot_handle, 0, sizeof store.slot_handle);
  store.count = 0;
  for (int i = 0; i < count && i < kMaxFiles; i++) {
    int s = find_slot(entries[i].key);
    store.handles[i] = {entries[i].data, entries[i].size, 0};
    store.keys[s] = entries[i].key;
    store.slot_handle[s] = static_cast<uint8_t>(i + 1);
    store.count++;
  }
}

void register_builtin_files() { register_files(builtin_manifest(), kManifestFiles); }

AssetHandle* open_asset(const char* name) {
  int s = find_slot(asset_name_key(name));
  if (store.slot_handle[s] == 0) return nullptr;
  AssetHandle* h = &store.handles[store.slot_handle[s] - 1];
  h->position = 0;
  return h;
}

int32_t asset_read(AssetHandle* handle, void* destination, int32_t max) {
  uint32_t rest = static_cast<uint32_t>(handle->size - handle->position);
  uint32_t n = rest < static_cast<uint32_t>(max) ? rest : static_cast<uint32_t>(max);
  if (n == 0) return 0;  // an empty file may have no bytes to point at (data null)
  std::memcpy(destination, handle->data + handle->position, n);
  handle->position += static_cast<int32_t>(n);
  return static_cast<int32_t>(n);
}

}  // namespace assets
