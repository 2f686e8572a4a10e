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

TEST(Manifest, KeysNamesAndSizesAreTheBuiltInOnes) {
  // Sizes in registration order; the names' keys must match the listed keys.
  static const int32_t sizes[assets::kManifestFiles] = {
      6141, 70718, 8928, 7684, 2032, 796, 8, 16081, 832, 1756, 836, 800, 916, 1292,
      1024, 1260, 4044, 900, 448, 532, 1404, 796, 564, 800, 448, 1600, 1432, 796,
      756, 1760, 448, 12672, 3704, 796, 1252, 2212, 8968, 796, 1756, 448, 1572, 796,
      4092, 1048, 3696, 2716, 3356, 1900, 1116, 796, 796, 8, 77069};
  const assets::ManifestEntry* m = assets::builtin_manifest();
  EXPECT_STREQ(m[0].name, "endscrol.txt");
  EXPECT_STREQ(m[52].name, "U2E.0AB");
  for (int i = 0; i < assets::kManifestFiles; i++) {
    EXPECT_EQ(m[i].key, assets::asset_name_key(m[i].name)) << m[i].name;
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
