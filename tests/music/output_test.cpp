// output_test.cpp -- song start and stop on the headless device: the play-position history, the
// sync queries over the built-in songs' order-list layouts, lock-step with virtual time, and a
// golden hash of the mixed output.
#include <gtest/gtest.h>

#include "music/music.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/music/music_test_util.h"
#include "tests/world.h"

namespace {

using music::history;
using music::history_record;

// ---------------------------------------------------------------------------------------------
// Fixtures
// ---------------------------------------------------------------------------------------------

// Everything the virtual device played since the last reset.
std::vector<int16_t> played;
void collect(const int16_t* frames, uint32_t count) {
  played.insert(played.end(), frames, frames + 2 * count);
}

class Output : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    played.clear();
    platform::headless::set_audio_sink(collect);
  }
  bool start(const test::Module& m, int start_order = 0) {
    image = test::build(m);
    return music::start_song(image.data(), static_cast<int32_t>(image.size()), start_order);
  }
  std::vector<uint8_t> image;
};

// A busy little song: two channels, a looped and an unlooped sample, slides and vibrato.
test::Module fixture() {
  test::Module m;
  test::Sample bass = test::saw8(800, 0, 800);
  bass.volume = 50;
  std::vector<int16_t> ping(6000);
  for (size_t i = 0; i < ping.size(); i++)
    ping[i] =
        static_cast<int16_t>(((i / 25) % 2 ? 9000 : -9000) * (6000 - static_cast<int>(i)) / 6000);
  m.samples = {bass, test::sample16(ping)};
  test::Pattern p0, p1;
  for (int r = 0; r < 64; r += 4) {
    p0.events.push_back(
        {r, 0, static_cast<uint8_t>(0x30 + (r / 4) % 8), 1, 0xFF, music::kCmdVolumeSlide, 0x02});
    p0.events.push_back({r + 2, 1, 0x50, 2, 40, 8, 0x46});
    p1.events.push_back({r, 0, 0x37, 1, 0xFF, music::kCmdArpeggio, 0x37});
    p1.events.push_back({r + 1, 1, 0x45, 2, 0xFF, music::kCmdRetrigger, 0x23});
  }
  m.patterns = {p0, p1};
  m.orders = {0, 0xFE, 1, 0, 0xFF};
  return m;
}

// ---------------------------------------------------------------------------------------------
// History
// ---------------------------------------------------------------------------------------------

TEST_F(Output, FirstRecordsStepByTicks) {
  ASSERT_TRUE(start(fixture()));
  platform::sleep_ns(1000000);  // the device has both buffers now
  // Both buffers hold 8,192 frames: the state before the first tick, then ticks 0, 882, ...
  ASSERT_EQ(history.count.load(), 11);
  EXPECT_EQ(history_record(0, 0).frame, 0u);
  EXPECT_EQ(history_record(0, 0).ticks, 0u);
  for (uint32_t j = 1; j < 11; j++) {
    EXPECT_EQ(history_record(0, j).frame, (j - 1) * 882) << j;
    EXPECT_EQ(history_record(0, j).ticks, j);
  }
  EXPECT_EQ(history_record(0, 6).row, 1);  // the record of a row's last tick has the next row
}

TEST_F(Output, RingKeepsTheNewest128) {
  ASSERT_TRUE(start(fixture()));
  platform::sleep_ns(4000000000ull);
  ASSERT_EQ(history.count.load(), 128);
  uint32_t oldest = history.oldest.load();
  EXPECT_NE(oldest, 0u);
  for (uint32_t j = 1; j < 128; j++) {
    EXPECT_EQ(history_record(oldest, j).frame - history_record(oldest, j - 1).frame, 882u);
    EXPECT_EQ(history_record(oldest, j).ticks, history_record(oldest, j - 1).ticks + 1);
  }
  EXPECT_GE(history_record(oldest, 127).frame + 882, music::output.frames_mixed.load() - 882);
}

TEST_F(Output, TempoChangeTakesTheNextTick) {
  test::Module m;
  m.patterns = {test::Pattern{{{1, 0, 0xFF, 0, 0xFF, music::kCmdSetTempo, 150}}}};
  ASSERT_TRUE(start(m));
  platform::sleep_ns(1000000);
  // Tick 7 (row 1, tick 0) sets tempo 150 (735 frames): it is recorded at 6 x 882 and lasts 735.
  EXPECT_EQ(history_record(0, 7).frame, 6 * 882u);
  EXPECT_EQ(history_record(0, 8).frame, 6 * 882u + 735);
  EXPECT_EQ(history_record(0, 9).frame, 6 * 882u + 2 * 735);
}

TEST_F(Output, SecondSongStartsAFreshHistory) {
  ASSERT_TRUE(start(fixture()));
  platform::sleep_ns(3000000000ull);
  EXPECT_GT(music::audible_tick_count(), 100u);
  ASSERT_TRUE(start(fixture(), 2));
  platform::sleep_ns(1000);
  EXPECT_EQ(history_record(history.oldest.load(), 0).frame, 0u);
  EXPECT_EQ(music::audible_order(), 2);
  EXPECT_LT(music::audible_tick_count(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Sync queries
// ---------------------------------------------------------------------------------------------

// Two records of which the older is (order, row): with two the older one is always audible.
void hear(uint8_t order, uint8_t row) {
  music::clear_history();
  music::player.order_position = order;
  music::player.row = row;
  music::player.tick_count = 5;
  music::record_position();
  music::player.order_position = 99;
  music::player.row = 9;
  music::record_position();
}

TEST_F(Output, SyncValueOverBothOrderLayouts) {
  // Song 1: markers at 3, 14, 19, 25, 27, 38, 41, 46, 49, 61, 67, 76, 87, 92, 97; end at 99.
  uint8_t song1[256];
  std::fill(song1, song1 + 256, 0xFF);
  for (int i = 0; i < 99; i++) song1[i] = static_cast<uint8_t>(i % 77);
  for (int i : {3, 14, 19, 25, 27, 38, 41, 46, 49, 61, 67, 76, 87, 92, 97}) song1[i] = 0xFE;
  // Song 0: one marker at 27; ends at 16, 17, 64, 69, 78 and 79.
  uint8_t song0[256];
  std::fill(song0, song0 + 256, 0xFF);
  for (int i = 0; i < 80; i++) song0[i] = static_cast<uint8_t>(i % 77);
  song0[27] = 0xFE;
  for (int i : {16, 17, 64, 69, 78, 79}) song0[i] = 0xFF;

  struct Case {
    const uint8_t* list;
    uint8_t order, row;
    int16_t sync;
  } cases[] = {
      {song1, 13, 0, -32},  {song1, 13, 31, -32}, {song1, 13, 32, -32}, {song1, 13, 63, -1},
      {song1, 15, 0, 0},    {song1, 15, 31, 31},  {song1, 15, 32, -32}, {song1, 26, 0, -64},
      {song1, 26, 63, -1},  {song1, 98, 20, 20},  {song1, 10, 50, -32}, {song0, 0, 0, -32},
      {song0, 25, 63, -32}, {song0, 26, 33, -31}, {song0, 28, 5, 5},    {song0, 28, 40, -32},
      {song0, 79, 0, -32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.order) << "/" << int(c.row));
    std::copy(c.list, c.list + 256, music::song.order_list);
    hear(c.order, c.row);
    EXPECT_EQ(music::music_sync_value(), c.sync);
    EXPECT_EQ(music::audible_order(), c.order);
    EXPECT_EQ(music::audible_row(), c.row);
    EXPECT_EQ(music::audible_tick_count(), 5u);
  }
  // A record at order 255 looks no further than the list's end.
  song1[254] = 0xFE;
  std::copy(song1, song1 + 256, music::song.order_list);
  hear(255, 3);
  EXPECT_EQ(music::music_sync_value(), 3);
}

TEST_F(Output, PositionMark) {
  struct Case {
    uint8_t order, row;
    uint16_t mark;
  } cases[] = {{0, 0, 0},  {2, 0, 0},  {2, 1, 1},  {3, 0, 1},   {3, 1, 2},
               {3, 47, 2}, {3, 48, 3}, {13, 0, 9}, {13, 1, 10}, {40, 0, 10},
               {61, 1, 1}, {66, 0, 3}, {66, 1, 0}, {200, 0, 0}};
  for (const Case& c : cases) {
    hear(c.order, c.row);
    EXPECT_EQ(music::position_mark(), c.mark) << int(c.order) << "/" << int(c.row);
  }
}

TEST_F(Output, DefaultsWithoutHistory) {
  EXPECT_EQ(music::music_sync_value(), -32);
  EXPECT_EQ(music::audible_row(), 0);
  EXPECT_EQ(music::audible_order(), 0);
  EXPECT_EQ(music::audible_tick_count(), 0u);
  EXPECT_EQ(music::position_mark(), 0);
}

TEST_F(Output, QueriesFollowVirtualTime) {
  ASSERT_TRUE(start(fixture()));
  uint32_t previous = 0;
  for (int frame = 1; frame < 700; frame += 37) {
    platform::sleep_ns(platform::headless::frame_time_ns(frame) - platform::headless::now_ns());
    uint32_t ticks = music::audible_tick_count();
    uint32_t s = platform::audio_frames_played();
    // The newest record below the play position: tick (s - 1) / 882 + 1 has been heard.
    EXPECT_EQ(ticks, (s - 1) / 882 + 1) << frame;
    EXPECT_GE(ticks, previous);
    previous = ticks;
    EXPECT_EQ(music::audible_row(), (ticks / 6) % 64);
  }
}

// ---------------------------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------------------------

TEST_F(Output, FailedStartsLeaveNothingRunning) {
  music::stop_music();
  music::stop_music();  // twice is harmless
  ASSERT_TRUE(start(fixture()));
  platform::sleep_ns(100000000);
  EXPECT_NE(music::audible_tick_count(), 0u);

  platform::headless::set_audio_available(false);
  EXPECT_FALSE(start(fixture()));
  EXPECT_FALSE(music::output.running.load());
  EXPECT_FALSE(music::output.device_open);
  platform::sleep_ns(100000000);
  EXPECT_EQ(music::music_sync_value(), -32);  // the old song's history is gone
  EXPECT_EQ(music::audible_tick_count(), 0u);
  platform::headless::set_audio_available(true);

  const uint8_t zeros[16] = {};
  EXPECT_FALSE(music::start_song(zeros, 16, 0));
  EXPECT_FALSE(music::output.running.load());
  EXPECT_EQ(music::audible_order(), 0);
}

TEST_F(Output, SinkGetsEveryFrameInStepWithTheClock) {
  platform::sleep_ns(platform::headless::frame_time_ns(10));
  ASSERT_TRUE(start(fixture()));
  platform::sleep_ns(platform::headless::frame_time_ns(70) - platform::headless::now_ns());
  EXPECT_EQ(played.size(), 2u * 630 * 70);
  music::stop_music();
  platform::sleep_ns(platform::headless::frame_time_ns(80) - platform::headless::now_ns());
  EXPECT_EQ(played.size(), 2u * 630 * 80);
  // The device played what the fill loop renders, from the frame the song started on.
  size_t start_frame = 630 * 10;
  std::vector<int16_t> offline(2 * 630 * 60);
  ASSERT_TRUE(music::start_song_offline(image.data(), static_cast<int32_t>(image.size()), 0));
  music::render_frames(offline.data(), 630 * 60);
  for (size_t i = 0; i < 2 * start_frame; i++) ASSERT_EQ(played[i], 0) << i;
  for (size_t i = 0; i < offline.size(); i++)
    ASSERT_EQ(played[2 * start_frame + i], offline[i]) << i;
  for (size_t i = 2 * 630 * 70; i < played.size(); i++) ASSERT_EQ(played[i], 0) << i;
}

uint64_t fnv(const std::vector<int16_t>& v) {
  uint64_t h = 0xcbf29ce484222325ull;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(v.data());
  for (size_t i = 0; i < v.size() * 2; i++) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

TEST_F(Output, GoldenHashOfThreeSeconds) {
  uint64_t hashes[2];
  bool fast = music::mix_with_avx2;
  for (uint64_t& h : hashes) {
    SetUp();
    music::mix_with_avx2 = fast && &h == &hashes[0];  // the second run: the plain loops
    ASSERT_TRUE(start(fixture()));
    platform::sleep_ns(3000000000ull);
    music::stop_music();
    ASSERT_EQ(played.size(), 2u * 3 * 44100);
    h = fnv(played);
  }
  music::mix_with_avx2 = fast;
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], 0xfe74c51cf59b3c2eull) << std::hex << hashes[0];
}

}  // namespace

// The built-in songs across their first section markers, as the demo hears them: song 1 from
// order 13 over the marker at 14, song 0 from order 26 over the marker at 27.
TEST_F(Output, BuiltInSongsAcrossTheirMarkers) {
  struct Case {
    int song, start;
    int before, after;  // the order before the marker and the first one after it
  } cases[] = {{1, 13, 13, 15}, {0, 26, 26, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.song);
    music::SongImage image = music::song_image(c.song);
    ASSERT_TRUE(music::start_song(image.bytes, image.size, c.start));
    int seen_before = 0, seen_after = 0;
    for (int frame = 0; frame < 70 * 20 && music::audible_order() <= c.after; frame++) {
      platform::sleep_ns(platform::headless::frame_time_ns(1));
      uint16_t order = music::audible_order();
      int16_t row = music::audible_row();
      int16_t sync = music::music_sync_value();
      if (order == c.before) {
        EXPECT_EQ(sync, row >= 32 ? row - 64 : -32) << row;
        seen_before++;
      } else if (order == c.after) {
        EXPECT_EQ(sync, row < 32 ? row : -32) << row;
        seen_after++;
      }
    }
    EXPECT_GT(seen_before, 64);
    EXPECT_GT(seen_after, 64);
    music::stop_music();
  }
}
