// loader_test.cpp -- the module loader: header limits and defaults, sample fix-ups, signed
// conversion, tails and extended loops, panning, start order, and images cut short.
#include <gtest/gtest.h>

#include "music/music.h"
#include "music/music_internal.h"
#include "tests/music/module_builder.h"

namespace {

using music::song;

// The image is destroyed on return while the tests go on reading song.samples, so they rely on the
// slots holding the loader's own copy of the data.
bool load(const test::Module& m, int start_order = 0) {
  std::vector<uint8_t> image = test::build(m);
  return music::start_song_offline(image.data(), static_cast<int32_t>(image.size()), start_order);
}

// Signed sample j of loaded slot i.
int32_t at(int i, int64_t j) {
  // j counts samples, not bytes, and may be negative or past the length: the tests read the prefix
  // and the tail through here.
  const music::SampleSlot& s = song.samples[i];
  if (s.flags & music::kSample16)
    return static_cast<int16_t>(s.data[2 * j] | s.data[2 * j + 1] << 8);
  return static_cast<int8_t>(s.data[j]);
}

struct FixupCase {
  const char* what;
  uint32_t length, loop_begin, loop_end;
  uint8_t volume;
  uint32_t c2spd;
  // expected
  uint32_t length_after, loop_end_after, extended;
  bool looped;
  uint8_t volume_after;
  uint16_t c2spd_after;
};

TEST(Loader, SampleFixups) {
  // A loop of n samples below 500 is extended to (500 / n + 1) x n, the division rounding down: 7
  // gives 72 copies or 504, 100 gives 600, 1 gives 501. A loop of 500 stays as it is. The extended
  // column is not compared where no loop is expected.
  const FixupCase cases[] = {
      {"volume 64 becomes 63", 100, 0, 0, 64, 8363, 100, 0, 0, false, 63, 8363},
      {"volume 200 becomes 0", 100, 0, 0, 200, 8363, 100, 0, 0, false, 0, 8363},
      {"c2spd is limited", 100, 0, 0, 32, 100000, 100, 0, 0, false, 32, 65535},
      {"loop end = begin: no loop", 100, 40, 40, 32, 8363, 100, 40, 40, false, 32, 8363},
      {"end below begin: one-sample loop", 100, 50, 20, 32, 8363, 51, 51, 501, true, 32, 8363},
      {"samples after the loop are dropped", 1000, 100, 400, 32, 8363, 400, 400, 600, true, 32,
       8363},
      {"loop of 300 extends to 600", 300, 0, 300, 32, 8363, 300, 300, 600, true, 32, 8363},
      {"loop of 7 extends to 504", 107, 100, 107, 32, 8363, 107, 107, 504, true, 32, 8363},
      {"loop of 500 keeps its length", 600, 0, 500, 32, 8363, 500, 500, 500, true, 32, 8363},
      {"loop end past the length", 200, 100, 900, 32, 8363, 200, 200, 600, true, 32, 8363},
      {"loop begin past the length: no loop", 100, 200, 300, 32, 8363, 100, 100, 0, false, 32,
       8363},
  };
  for (const FixupCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::Module m;
    test::Sample s = test::saw8(c.length, c.loop_begin, c.loop_end);
    // saw8 leaves the loop bit clear when begin equals end. Setting it here for every case makes
    // the loader itself decide that such a loop is none.
    s.flags |= 1;
    s.volume = c.volume;
    s.c2spd = c.c2spd;
    m.samples = {s};
    ASSERT_TRUE(load(m));
    const music::SampleSlot& slot = song.samples[0];
    EXPECT_EQ(slot.length, c.length_after);
    EXPECT_EQ(slot.loop_end, c.loop_end_after);
    EXPECT_EQ((slot.flags & 1) != 0, c.looped);
    if (c.looped) {
      EXPECT_EQ(slot.loop_end_extended - slot.loop_begin, c.extended);
    }
    EXPECT_EQ(slot.volume, c.volume_after);
    EXPECT_EQ(slot.c2spd, c.c2spd_after);
  }
}

TEST(Loader, ConvertsStoredSamplesToSigned) {
  test::Module m;
  test::Sample s8;
  s8.stored = {0x80, 0x00, 0xFF, 0x81};
  s8.length = 4;
  test::Sample s16;
  // Little-endian words 0x0000, 0xFFFF and 0x8000; flipping the top bit gives -32768, 32767 and 0.
  s16.stored = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x80};
  s16.length = 3;
  s16.flags = 4;
  m.samples = {s8, s16};
  ASSERT_TRUE(load(m));
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(0, 1), -128);
  EXPECT_EQ(at(0, 2), 127);
  EXPECT_EQ(at(0, 3), 1);
  EXPECT_EQ(at(1, 0), -32768);
  EXPECT_EQ(at(1, 1), 32767);
  EXPECT_EQ(at(1, 2), 0);

  m.sample_format = 1;  // stored signed: copied as they are
  ASSERT_TRUE(load(m));
  EXPECT_EQ(at(0, 0), -128);
  EXPECT_EQ(at(0, 1), 0);
  EXPECT_EQ(at(1, 2), -32768);
}

TEST(Loader, TailsFadeOrRepeatTheLoop) {
  test::Module m;
  m.samples = {test::sample8({50, 10}), test::sample8({50, -10}), test::sample16({0, 3000}),
               test::saw8(600, 0, 300)};
  ASSERT_TRUE(load(m));
  // An unlooped tail begins with the last sample and moves towards zero without crossing it, by 4
  // a sample for 8 bits and by 1024 for 16 bits: 3000, 1976, 952, 0.
  const int32_t up[] = {10, 6, 2, 0, 0};
  const int32_t down[] = {-10, -6, -2, 0, 0};
  for (int j = 0; j < 5; j++) {
    EXPECT_EQ(at(0, 2 + j), up[j]);
    EXPECT_EQ(at(1, 2 + j), down[j]);
  }
  EXPECT_EQ(at(2, 2), 3000);
  EXPECT_EQ(at(2, 3), 1976);
  EXPECT_EQ(at(2, 4), 952);
  EXPECT_EQ(at(2, 5), 0);
  EXPECT_EQ(at(0, 1 + 513), 0);
  EXPECT_EQ(at(0, -1), 0);  // the prefix of an unlooped sample stays zero
  // Looped at 0..300: the tail repeats the loop and the prefix holds the loop's last value.
  for (int j : {0, 1, 299, 300, 513}) EXPECT_EQ(at(3, 300 + j), at(3, j % 300)) << j;
  // Interpolation also reads the sample before the position, so at position 0 it needs the loop's
  // last value here to join up smoothly.
  EXPECT_EQ(at(3, -1), at(3, 299));
}

TEST(Loader, InstrumentsWithoutData) {
  test::Module m;
  test::Sample packed = test::saw8(100);
  packed.packing = 1;
  test::Sample adlib = test::saw8(100);
  adlib.type = 2;
  test::Sample no_offset = test::saw8(100);
  // The builder still stores the bytes but writes offset 0 in the header; the load must succeed
  // with an empty slot.
  no_offset.no_data_offset = true;
  m.samples = {packed, adlib, no_offset, test::saw8(100)};
  ASSERT_TRUE(load(m));
  EXPECT_EQ(song.samples[0].data, nullptr);
  EXPECT_EQ(song.samples[1].data, nullptr);
  EXPECT_EQ(song.samples[2].data, nullptr);
  EXPECT_NE(song.samples[3].data, nullptr);
  EXPECT_EQ(song.samples[1].kind, 2);
}

TEST(Loader, HeaderDefaultsAndOverrides) {
  struct Case {
    uint8_t speed, tempo, global_volume;
    uint8_t speed_after;
    uint32_t samples_per_tick;
    uint16_t global_after;
  } cases[] = {
      {6, 125, 64, 6, 882, 64}, {3, 130, 0xFF, 3, 848, 64},   {0, 32, 48, 6, 882, 48},
      {255, 33, 0, 6, 3340, 0}, {254, 255, 64, 254, 432, 64},
  };
  // Speeds 0 and 255 fall back to 6, tempo 32 to 125 and global volume 0xFF to 64, while a global
  // volume of 0 is kept. Ticks are 110250 / tempo rounded down: 130 gives 848.
  for (const Case& c : cases) {
    test::Module m;
    m.speed = c.speed;
    m.tempo = c.tempo;
    m.global_volume = c.global_volume;
    ASSERT_TRUE(load(m));
    EXPECT_EQ(music::player.speed, c.speed_after);
    EXPECT_EQ(music::player.samples_per_tick, c.samples_per_tick);
    EXPECT_EQ(music::player.global_volume, c.global_after);
  }
}

TEST(Loader, FlagsAndPeriodLimits) {
  test::Module m;
  m.flags = 1 | 16;
  m.version = 0x1320;
  ASSERT_TRUE(load(m));
  EXPECT_TRUE(song.old_vibrato);
  EXPECT_TRUE(song.amiga_limits);
  EXPECT_FALSE(song.fast_volume_slides);
  EXPECT_EQ(song.period_min, 453);
  EXPECT_EQ(song.period_max, 3424);
  // The version stays 0x1320, so fast slides now come from this flag alone. The period range must
  // widen again after the previous load.
  m.flags = 64;
  ASSERT_TRUE(load(m));
  EXPECT_TRUE(song.fast_volume_slides);
  EXPECT_EQ(song.period_min, 64);
  EXPECT_EQ(song.period_max, 32767);
}

TEST(Loader, ChannelPanning) {
  test::Module m;
  // Pans are nibbles times 17: left 3 gives 51, right 12 gives 204. Channel 8, set to 0xFF, gets 7
  // x 17 = 119.
  m.channel_settings[2] = 0x80 | 9;  // off, right: still counts as right
  m.pan_table = true;
  m.pans[1] = 0x20 | 3;  // overrides with 51
  m.pans[3] = 0x0F;      // bit 5 clear: ignored
  ASSERT_TRUE(load(m));
  EXPECT_EQ(music::channels[0].pan, 51);
  EXPECT_EQ(music::channels[1].pan, 51);
  EXPECT_EQ(music::channels[2].pan, 204);
  EXPECT_EQ(music::channels[3].pan, 204);
  EXPECT_EQ(music::channels[8].pan, 119);
}

TEST(Loader, StartOrder) {
  test::Module m;
  m.patterns.resize(3);
  // Starting at 2 skips both 0xFE entries and lands on position 4, pattern 2. A start on the 0xFF,
  // past the list or below zero falls back to position 0.
  m.orders = {0, 1, 0xFE, 0xFE, 2, 0xFF};
  struct Case {
    int start;
    uint16_t position;
    int16_t pattern;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 4, 2}, {5, 0, 0}, {6, 0, 0}, {300, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(load(m, c.start));
    EXPECT_EQ(music::player.order_position, c.position) << c.start;
    EXPECT_EQ(music::player.pattern, c.pattern) << c.start;
    EXPECT_EQ(music::player.row, 0);
  }
}

TEST(Loader, RejectsWhatIsNotAModule) {
  const uint8_t zeros[16] = {};
  EXPECT_FALSE(music::start_song_offline(zeros, 16, 0));
  EXPECT_FALSE(music::start_song_offline(nullptr, 0, 0));
  test::Module m;
  m.type = 17;
  EXPECT_FALSE(load(m));
  // Restores the type, so that the magic is the only thing left to refuse.
  m.type = 16;
  m.magic = "QVNX";
  EXPECT_FALSE(load(m));
}

// Every prefix of an image: the loader never reads past it. Cut inside the header, a
// parapointer table, an instrument header or a pattern: false. Cut inside sample data: the
// sample is shortened.
TEST(Loader, ImagesCutShort) {
  test::Module m;
  m.samples = {test::saw8(300, 0, 300), test::sample16(std::vector<int16_t>(200, 1000))};
  m.patterns = {test::Pattern{{{0, 0, 0x40, 1}, {1, 1, 0x40, 2}}}};
  std::vector<uint8_t> full = test::build(m);
  ASSERT_TRUE(music::start_song_offline(full.data(), static_cast<int32_t>(full.size()), 0));
  uint32_t data16 = 0;  // where the 16-bit sample's data begins
  for (size_t cut = 0; cut < full.size(); cut++) {
    // A copy of exactly cut bytes, so that a read past the end leaves the allocation, where a
    // memory checker can notice it.
    std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
    bool ok = music::start_song_offline(part.data(), static_cast<int32_t>(cut), 0);
    if (ok && data16 == 0 && song.samples[1].length == 0) continue;
    // The builder writes this sample's data last. The first cut that yields a nonzero length holds
    // one whole sample, so stepping back 2 bytes finds where the data begins. Until then data16 is
    // 0, meaning not found.
    if (ok && data16 == 0) data16 = static_cast<uint32_t>(cut) - 2 * song.samples[1].length;
    if (ok) {
      // Half a sample does not count: with 7 bytes present the length may be 3 at most.
      EXPECT_LE(song.samples[1].length, (cut - data16) / 2) << cut;
    }
  }
  // Without this the test would pass even if no shortened image ever loaded.
  EXPECT_NE(data16, 0u);
  // The header takes 96 bytes and the single order one more, so 100 bytes end inside the second
  // instrument pointer.
  std::vector<uint8_t> header_only(full.begin(), full.begin() + 100);
  EXPECT_FALSE(music::start_song_offline(header_only.data(), 100, 0));
  music::stop_music();
}

}  // namespace
