// player_test.cpp -- the pattern player: note periods and steps, note start rules, rows and
// ticks, pattern delay and loop, breaks, jumps and the order list.
#include <gtest/gtest.h>

#include "tests/music/music_test_util.h"

namespace {

using music::channels;
using music::player;
using music::voices;
using test::Event;

// A period halves when the sample rate doubles (1712 to 856) and grows sixteenfold over four
// octaves (note 0x00: 16 x 1712 = 27392). A rate of 0 gives the same longest period, 32767, as an
// invalid semitone. The reciprocal is 2^32 / step rounded down: 4294967296 / 12428 = 345587.
TEST(Player, NotePeriodAndStep) {
  struct Case {
    uint8_t note;
    uint16_t c2spd;
    uint16_t period;
    uint32_t step, reciprocal;
  } cases[] = {
      {0x40, 8363, 1712, 12428, 345587}, {0x40, 16726, 856, 24855, 172800},
      {0x40, 0, 32767, 649, 6617823},    {0x00, 8363, 27392, 777, 5527628},
      {0x4C, 8363, 32767, 649, 6617823},  // no such semitone: the lowest pitch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(music::note_period(c.note, c.c2spd), c.period);
    ASSERT_TRUE(test::load(test::one_pattern({})));
    channels[0].period = c.period;
    music::set_step(channels[0]);
    EXPECT_EQ(voices[0].step, c.step);
    EXPECT_EQ(voices[0].step_reciprocal, c.reciprocal);
  }
  // A zero period must not end in a division by zero: the reciprocal saturates at its largest
  // value. This uses the module loaded by the last case.
  channels[0].period = 0;
  music::set_step(channels[0]);
  EXPECT_EQ(voices[0].step_reciprocal, 0xFFFFFFFFu);
}

// Speed 1 gives every row a single tick, so each ticks(1) below plays exactly the next row.
TEST(Player, NoteStartRules) {
  // Row 0: a note without instrument on channel 0 (never had one): ignored, volume included.
  // Row 1: channel 0 starts; row 2: G with a new note only retargets; row 3: note off.
  // Channel 1 row 2: G on a channel that never played starts the note normally.
  test::Module m = test::one_pattern({{0, 0, 0x40, 0, 20},
                                      {1, 0, 0x40, 1},
                                      {2, 0, 0x50, 0, 0xFF, music::kCmdTonePorta, 1},
                                      {2, 1, 0x50, 1, 0xFF, music::kCmdTonePorta, 1},
                                      {3, 0, 0xFE}},
                                     1);
  ASSERT_TRUE(test::load(m));
  test::ticks(1);
  EXPECT_EQ(voices[0].mix_routine, music::MixRoutine::none);
  EXPECT_EQ(channels[0].current_volume, 0);
  test::ticks(1);
  EXPECT_EQ(voices[0].mix_routine, music::MixRoutine::bits8_loop);
  EXPECT_EQ(channels[0].period, 1712);
  // The event brings no volume of its own, so the 40 that one_pattern gives its sample applies.
  EXPECT_EQ(channels[0].current_volume, 40);
  // Nothing is mixed here, so only the player can move the position. The planted 300 would be lost
  // if the next row restarted the sample.
  voices[0].position = 300;
  test::ticks(1);
  EXPECT_EQ(voices[0].position, 300u);  // not restarted
  // 0x50 is one octave above 0x40, hence half the period. Only the target takes it; base_period
  // still holds the old note after this tick.
  EXPECT_EQ(channels[0].porta_target, 856);
  EXPECT_EQ(channels[0].base_period, 1712);
  EXPECT_EQ(channels[1].period, 856);
  EXPECT_EQ(voices[1].mix_routine, music::MixRoutine::bits8_loop);
  test::ticks(1);
  EXPECT_EQ(voices[0].mix_routine, music::MixRoutine::none);
  EXPECT_EQ(voices[0].left_volume, 0);
  EXPECT_EQ(channels[0].last_note, 0xFE);
}

// The offset counts in units of 256 samples: parameter 0x02 gives position 512.
TEST(Player, SampleOffsetMemory) {
  test::Module m = test::one_pattern(
      {{0, 0, 0x40, 1, 0xFF, music::kCmdSampleOffset, 0x02}, {1, 0, 0x40}, {2, 0, 0x40, 1}}, 1);
  ASSERT_TRUE(test::load(m));
  test::ticks(1);
  EXPECT_EQ(voices[0].position, 512u);
  test::ticks(1);
  EXPECT_EQ(voices[0].position, 512u);  // no instrument byte: the offset stays
  test::ticks(1);
  EXPECT_EQ(voices[0].position, 0u);  // an instrument byte resets it
}

TEST(Player, SampleOffsetPastTheLoopWraps) {
  test::Module m = test::one_pattern({{0, 0, 0x40, 1, 0xFF, music::kCmdSampleOffset, 0x05}}, 1);
  m.samples = {test::saw8(1000, 200, 700)};
  ASSERT_TRUE(test::load(m));
  test::ticks(1);
  // Offset 0x05 is 1280, which is 580 past the loop end at 700. Modulo the loop length of 500 that
  // leaves 80, counted from the loop start: 280.
  EXPECT_EQ(voices[0].position, (1280u - 700u) % 500u + 200u);
}

// At speed 6, row 0 takes 6 ticks, row 1 with its delay of 2 takes 3 x 6 = 18, and row 2 takes 6:
// 30 in all.
TEST(Player, RowsTicksAndPatternDelay) {
  test::Module m = test::one_pattern({{1, 0, 0x40, 1, 0xFF, music::kCmdSpecial, 0xE2}});
  ASSERT_TRUE(test::load(m));
  test::ticks(5);
  // player.row moves on during a row's last tick, so it still reads 0 after five ticks and names
  // the coming row after the sixth.
  EXPECT_EQ(player.row, 0);
  test::ticks(1);
  EXPECT_EQ(player.row, 1);
  test::ticks(6);
  EXPECT_EQ(player.row, 2);
  voices[0].position = 99;  // the row's notes are started once
  test::ticks(12);
  EXPECT_EQ(voices[0].position, 99u);
  EXPECT_EQ(player.row, 2);  // played three times in all
  test::ticks(6);
  EXPECT_EQ(player.row, 3);
  EXPECT_EQ(player.tick_count, 30u);
}

// (order, row) after each row of a pattern played at speed 1.
std::vector<std::pair<int, int>> trace_rows(int n) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < n; i++) {
    music::player_tick();
    // Read after the tick, the pair names the row that will play next, not the one just played.
    out.push_back({player.order_position, player.row});
  }
  return out;
}

// Order 1 is a marker and is stepped over. The 0xFF at order 3 sends the song back to order 0, so
// the entry behind it is not reached.
TEST(Player, OrderListSkipsMarkersAndWraps) {
  test::Module m;
  m.speed = 1;
  m.patterns.resize(3);
  m.orders = {1, 0xFE, 2, 0xFF, 0};
  ASSERT_TRUE(test::load(m));
  test::ticks(63);
  EXPECT_EQ(player.order_position, 0);
  test::ticks(1);
  EXPECT_EQ(player.order_position, 2);
  EXPECT_EQ(player.pattern, 2);
  test::ticks(64);
  EXPECT_EQ(player.order_position, 0);
  EXPECT_EQ(player.pattern, 1);
}

// An effect on row 3 shows after the fourth tick, so the last two of five entries are the landing
// row and its successor. Break parameters are read as two decimal digits: 0x12 is row 12, 0x1A is
// no number, and 0x70 is beyond row 63. In the loop case 16 + 8 + 8 ticks reach row 16, and one
// more reaches 17.
TEST(Player, PatternLoopBreakAndJump) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    int rows;
    std::vector<std::pair<int, int>> expect;  // (order, row) after the last rows
  } cases[] = {
      {"SB0 at 8, SB2 at 15: rows 8-15 three times",
       {{8, 0, 0xFF, 0, 0xFF, music::kCmdSpecial, 0xB0},
        {15, 0, 0xFF, 0, 0xFF, music::kCmdSpecial, 0xB2}},
       16 + 8 + 8 + 1,
       {{0, 15}, {0, 16}, {0, 17}}},
      {"C 0x12 breaks to row 12 of the next order",
       {{3, 0, 0xFF, 0, 0xFF, music::kCmdPatternBreak, 0x12}},
       5,
       {{1, 12}, {1, 13}}},
      {"C 0x1A does nothing",
       {{3, 0, 0xFF, 0, 0xFF, music::kCmdPatternBreak, 0x1A}},
       5,
       {{0, 4}, {0, 5}}},
      {"C 0x70 starts the next pattern at row 0",
       {{3, 0, 0xFF, 0, 0xFF, music::kCmdPatternBreak, 0x70}},
       5,
       {{1, 0}, {1, 1}}},
      {"B 2 jumps to order 2",
       {{3, 0, 0xFF, 0, 0xFF, music::kCmdPositionJump, 2}},
       5,
       {{2, 0}, {2, 1}}},
      {"B and C together",
       {{3, 0, 0xFF, 0, 0xFF, music::kCmdPositionJump, 2},
        {3, 1, 0xFF, 0, 0xFF, music::kCmdPatternBreak, 0x05}},
       5,
       {{2, 5}, {2, 6}}},
      {"B 0xFF is ignored",
       {{3, 0, 0xFF, 0, 0xFF, music::kCmdPositionJump, 0xFF}},
       5,
       {{0, 4}, {0, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Module m = test::one_pattern(c.events, 1);
    m.patterns.resize(3);
    m.orders = {0, 1, 2};
    ASSERT_TRUE(test::load(m));
    std::vector<std::pair<int, int>> t = trace_rows(c.rows);
    // Only the end of the trace is compared, so rows must be at least the length of expect.
    std::vector<std::pair<int, int>> tail(t.end() - static_cast<long>(c.expect.size()), t.end());
    EXPECT_EQ(tail, c.expect);
  }
}

// With only markers and ends in the list, a search that skips the one and wraps at the other would
// never finish. The player must give up with no pattern, yet go on counting ticks.
TEST(Player, NoPlayableOrderPlaysSilence) {
  for (std::vector<uint8_t> orders :
       {std::vector<uint8_t>{0xFE, 0xFE}, {0xFF, 0xFE}, {0xFE, 0xFF}, std::vector<uint8_t>{}}) {
    test::Module m;
    m.speed = 1;
    m.orders = orders;
    ASSERT_TRUE(test::load(m));
    test::ticks(200);  // no hang
    EXPECT_EQ(player.pattern_data, nullptr) << orders.size();
    EXPECT_EQ(player.tick_count, 200u);
  }
}

TEST(Player, MutedChannelsAndHighChannels) {
  test::Module m = test::one_pattern({{0, 2, 0x40, 1}, {0, 5, 0x40, 1}, {0, 12, 0x40, 1}}, 1);
  m.channel_settings[2] = 0x80 | 1;  // off: its events are skipped
  m.channel_settings[5] = 2;
  m.channel_settings[12] = 20;  // not a sample channel: stored, no note, no raise
  ASSERT_TRUE(test::load(m));
  test::ticks(1);
  EXPECT_EQ(channels[2].note, 0xFF);
  EXPECT_EQ(voices[5].mix_routine, music::MixRoutine::bits8_loop);
  // This is a count, one above the highest channel that started a note: channel 5 gives 6, and
  // channel 12 does not lift it to 13.
  EXPECT_EQ(player.highest_channel, 6);
  EXPECT_EQ(channels[12].note, 0x40);
  EXPECT_EQ(voices[12].mix_routine, music::MixRoutine::none);
}

TEST(Player, EmptyAndPackedInstruments) {
  test::Module m =
      test::one_pattern({{0, 0, 0x40, 1}, {1, 0, 0x40, 2}, {2, 0, 0x40, 1}, {3, 0, 0x40, 3}}, 1);
  test::Sample packed = test::saw8(100);
  packed.packing = 1;
  test::Sample empty;
  empty.type = 0;
  // Instrument numbers follow the push order after the looped sample: 2 is the empty slot, 3 the
  // packed one.
  m.samples.push_back(empty);
  m.samples.push_back(packed);
  ASSERT_TRUE(test::load(m));
  test::ticks(1);
  EXPECT_NE(voices[0].mix_routine, music::MixRoutine::none);
  test::ticks(1);
  EXPECT_EQ(voices[0].mix_routine, music::MixRoutine::none);  // empty slot silences
  // Row 2 plays instrument 1 again in between, so the silence checked after row 3 belongs to the
  // packed sample and is not left over from the empty slot.
  test::ticks(2);
  EXPECT_EQ(voices[0].mix_routine, music::MixRoutine::none);  // packed: no data, silent
}

}  // namespace
