// sequencer_test.cpp -- the walk over the parts table with recording stand-in parts and music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

namespace {

// What happened, in order: "s0@14" for a song start, "r3" for a part run.
std::vector<std::string> events;
int parts_before_quit = -1;  // quit after this many part runs; -1 never
int sync_calls = 0;

void record_part() {
  events.push_back(std::string("r").append(std::to_string(host::current_row)));
  EXPECT_EQ(host::display.mode_width, parts::parts_table[host::current_row].width);
  if (parts_before_quit > 0 && --parts_before_quit == 0) host::quit_flag = true;
}

void record_song(uint8_t song, uint8_t order) {
  events.push_back(
      std::string("s").append(std::to_string(song)).append("@").append(std::to_string(order)));
}

// 0..9 during the first ten calls, then -32 for ten, then 0 again.
int16_t scripted_sync() {
  int n = sync_calls++;
  return static_cast<int16_t>(n < 10 ? n : (n < 20 ? -32 : 0));
}

// Runs the sequence from start with the real table's layout and recording parts.
std::string run(int start, bool loop, int quit_after, int16_t (*sync)() = scripted_sync) {
  static std::vector<host::PartEntry> table;
  table.assign(parts::parts_table.begin(), parts::parts_table.end());
  for (host::PartEntry& row : table)
    if (row.entry) row.entry = record_part;
  test::reset_world();
  events.clear();
  sync_calls = 0;
  parts_before_quit = quit_after;
  host::run_sequence(table, {.start_row = start, .loop = loop}, {record_song, sync});
  std::string s;
  for (auto& e : events) {
    if (!s.empty()) s += ' ';
    s += e;
  }
  return s;
}

class Sequencer : public test::WorldTest {};

TEST_F(Sequencer, RunsFromEachStartRowAndStartsSongsWhereTheyChange) {
  struct Case {
    int start;
    const char* expected;
  } cases[] = {
      {0, "s0@0 r0 r1 r2 r3 s1@0 r4 r5 r6 r7 r8 r9 r10 r11 r12 r13 r14 s0@18 r15 r16 r17 r18"},
      {3, "s0@14 r3 s1@0 r4 r5 r6 r7 r8 r9 r10 r11 r12 r13 r14 s0@18 r15 r16 r17 r18"},
      {15, "s0@18 r15 r16 r17 r18"},
      {18, "s0@43 r18"},
      {20, "s0@70 r20"},
      {19, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.start, false, -1), c.expected) << "start " << c.start;
}

TEST_F(Sequencer, LoopingRestartsSongZeroAfterRowSeventeen) {
  EXPECT_EQ(run(15, true, 5), "s0@18 r15 r16 r17 s0@0 r0 r1");
  EXPECT_EQ(run(18, true, 3), "s0@43 r18 r18 r18");
  EXPECT_EQ(run(20, true, 2), "s0@70 r20 r20");
  // A start on an end marker runs nothing, looping or not, and returns.
  EXPECT_EQ(run(19, true, -1), "");
  EXPECT_EQ(run(21, true, -1), "");
}

TEST_F(Sequencer, HoldsAfterRowSevenUntilTheNextSection) {
  run(7, false, 2);           // quits in row 8: the hold ran in between
  EXPECT_EQ(sync_calls, 21);  // ten >= 0, ten < 0, one >= 0 that ends it
  uint64_t frames = platform::headless::last_picture().presents;
  EXPECT_EQ(frames, 19u);  // a frame after each test but the last of each wait
}

// The scripted sync, with Escape pressed on its fifth call (inside the hold).
int16_t sync_quitting_in_hold() {
  if (sync_calls == 4) host::quit_flag = true;
  return scripted_sync();
}

TEST_F(Sequencer, QuitDuringTheHoldEndsTheSequence) {
  EXPECT_EQ(run(7, false, -1, sync_quitting_in_hold), "s1@39 r7");  // no row 8
  EXPECT_EQ(sync_calls, 5);
}

TEST_F(Sequencer, QuitDuringRowSevenSkipsTheHold) {
  EXPECT_EQ(run(7, false, 1), "s1@39 r7");
  EXPECT_EQ(sync_calls, 0);
}

}  // namespace
