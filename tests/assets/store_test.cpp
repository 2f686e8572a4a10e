// store_test.cpp -- name keys, the built-in manifest, and the store's handles.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/assets.h"

namespace {

TEST(AssetKey, WorkedValuesAndCaseFolding) {
  static_assert(assets::asset_name_key("endscrol.txt") == 0x1479F4DE);
  static_assert(assets::asset_name_key("troll.up") == 0x13517315);
  static_assert(assets::asset_name_key("U2A.00M") == 0x1234AE12);
  EXPECT_EQ(assets::asset_name_key("ENDSCROL.TXT"), assets::asset_name_key("endscrol.txt"));
  EXPECT_EQ(assets::asset_name_key(""), 0x11111111u);
}

TEST(Manifest, EveryFileIsBuiltInAtItsListedSizeUnderADistinctKey) {
  // The linked-in bytes are what the forge wrote at the list's size (the keys are checked
  // against the names where the list is read); no two names share a key.
  static_assert(assets::kManifestFiles == 53);
#define ZV_LISTED_SIZE(name, blob, key, size) size,
  static const int32_t sizes[] = {ZV_NAMED_FILES(ZV_LISTED_SIZE)};
#undef ZV_LISTED_SIZE
  const assets::ManifestEntry* m = assets::builtin_manifest();
  for (int i = 0; i < assets::kManifestFiles; i++) {
    EXPECT_EQ(m[i].size, sizes[i]) << m[i].name;
    for (int j = 0; j < i; j++) EXPECT_NE(m[i].key, m[j].key) << m[i].name << " " << m[j].name;
  }
}

TEST(Store, OpenRewindsAndReadsAreClampedToTheRest) {
  static const uint8_t bytes[300] = {1, 2, 3};
  const assets::ManifestEntry files[] = {{"a.bin", assets::asset_name_key("a.bin"), bytes, 300},
                                         {"b.bin", assets::asset_name_key("b.bin"), bytes, 0}};
  assets::register_files(files, 2);
  uint8_t out[400];
  assets::AssetHandle* h = assets::open_asset("A.BIN");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(assets::asset_read(h, out, 100), 100);
  EXPECT_EQ(h->position, 100);
  EXPECT_EQ(assets::open_asset("a.bin"), h);
  EXPECT_EQ(h->position, 0);
  EXPECT_EQ(assets::asset_read(h, out, 250), 250);
  EXPECT_EQ(assets::asset_read(h, out, 400), 50);
  EXPECT_EQ(h->position, 300);
  EXPECT_EQ(assets::asset_read(h, out, 400), 0);
  EXPECT_EQ(assets::asset_read(assets::open_asset("b.bin"), out, 10), 0);
  EXPECT_EQ(assets::open_asset("c.bin"), nullptr);
  EXPECT_EQ(h->position, 300);
  assets::register_builtin_files();
}

TEST(Store, AnEmptyFileWithNoBytesReadsNothing) {
  // An empty file handed in from outside (an empty vector's data) points at nothing: reading
  // it copies nothing from a null pointer (the sanitizer build fails on that).
  const assets::ManifestEntry files[] = {{"e.bin", assets::asset_name_key("e.bin"), nullptr, 0}};
  assets::register_files(files, 1);
  uint8_t out[4] = {7, 7, 7, 7};
  assets::AssetHandle* h = assets::open_asset("e.bin");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(assets::asset_read(h, out, 4), 0);
  EXPECT_EQ(h->position, 0);
  EXPECT_EQ(out[0], 7);
  assets::register_builtin_files();
}

TEST(Store, EveryBuiltInFileOpensByItsName) {
  assets::register_builtin_files();
  const assets::ManifestEntry* m = assets::builtin_manifest();
  for (int i = 0; i < assets::kManifestFiles; i++) {
    assets::AssetHandle* h = assets::open_asset(m[i].name);
    ASSERT_NE(h, nullptr) << m[i].name;
    EXPECT_EQ(h->data, m[i].data);
  }
}

}  // namespace
