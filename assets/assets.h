// assets.h -- the 53 built-in named files, looked up by a 32-bit name key. Main thread only.
#pragma once
#include <cstdint>

#include "assets/named_files.h"

namespace assets {

// One built-in file, shared by everybody who opens it.
struct AssetHandle {
  const uint8_t* data;
  int32_t size;
  int32_t position;  // read position, 0..size
};

// One manifest line: name, key and the bytes.
struct ManifestEntry {
  const char* name;
  uint32_t key;
  const uint8_t* data;
  int32_t size;
};

#define ZV_COUNT_FILE(name, blob, key, size) +1
constexpr int kManifestFiles = 0 ZV_NAMED_FILES(ZV_COUNT_FILE);
#undef ZV_COUNT_FILE
constexpr int kMaxFiles = 64;

// b x 65536 + a over the bytes of name (x = ch AND 0xDF; a ^= x then rotl 1; b += x).
constexpr uint32_t asset_name_key(const char* name) {
  uint16_t a = 0x1111, b = 0x1111;
  for (const char* p = name; *p; ++p) {
    uint16_t x = static_cast<uint8_t>(*p) & 0xDF;
    a = static_cast<uint16_t>(a ^ x);
    a = static_cast<uint16_t>((a << 1) | (a >> 15));
    b = static_cast<uint16_t>(b + x);
  }
  return static_cast<uint32_t>(b) << 16 | a;
}

// Fills the store from the built-in manifest. Called once, before program entry.
void register_builtin_files();
// Fills the store from any manifest (tests). Replaces what was there.
void register_files(const ManifestEntry* entries, int count);
// The built-in manifest, in registration order.
const ManifestEntry* builtin_manifest();

// The file's shared handle, rewound to 0; none when the name is not in the store.
AssetHandle* open_asset(const char* name);
// Copies min(size - position, max) bytes and advances; returns the count.
int32_t asset_read(AssetHandle* handle, void* destination, int32_t max);

}  // namespace assets
