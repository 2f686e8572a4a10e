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

// What happened, in order: "s0@14" for a song start, the row's name for a part run.
std::vector<std::string> events;
int parts_before_quit = -1;  // quit after this many part runs; -1 never
int sync_calls = 0;

void record_part() {
  events.push_back(parts::parts_table[host::current_row].name);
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

// Runs the sequence from row start with the real table's layout and recording parts.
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

// The first row of the real table called name.
int row(const char* name) { return host::row_named(parts::parts_table, name); }

// Runs the sequence from the row called start with the real table's layout and recording parts.
std::string run(const char* start, bool loop, int quit_after, int16_t (*sync)() = scripted_sync) {
  return run(row(start), loop, quit_after, sync);
}

class Sequencer : public test::WorldTest {};

TEST_F(Sequencer, RunsFromEachStartRowAndStartsSongsWhereTheyChange) {
  const std::string song1 =
      "s1@0 polyhedra dot_tunnel mirror_planes switch_off landscape_scroller lens_rotozoom plasma "
      "bouncing_dots lattice_scroller terrain bulge ";
  const std::string last_run = "s0@18 vector_city picture_show credit_screens end_scroller";
  struct Case {
    const char* start;
    std::string expected;
  } cases[] = {
      {"intro", "s0@0 intro vector_a flash_anim logo " + song1 + last_run},
      {"logo", "s0@14 logo " + song1 + last_run},
      {"vector_city", last_run},
      {"end_scroller", "s0@43 end_scroller"},
      {"hidden", "s0@70 hidden"},
      {"end", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.start, false, -1), c.expected) << "start " << c.start;
}

TEST_F(Sequencer, LoopingRestartsSongZeroAfterTheCreditScreens) {
  EXPECT_EQ(run("vector_city", true, 5),
            "s0@18 vector_city picture_show credit_screens s0@0 intro vector_a");
  EXPECT_EQ(run("end_scroller", true, 3), "s0@43 end_scroller end_scroller end_scroller");
  EXPECT_EQ(run("hidden", true, 2), "s0@70 hidden hidden");
  // A start on an end marker runs nothing, looping or not, and returns.
  EXPECT_EQ(run("end", true, -1), "");
  EXPECT_EQ(run(static_cast<int>(parts::parts_table.size()) - 1, true, -1), "");
}

TEST_F(Sequencer, HoldsAfterTheSwitchOffUntilTheNextSection) {
  run("switch_off", false, 2);  // quits in the landscape scroller: the hold ran in between
  EXPECT_EQ(sync_calls, 21);    // ten >= 0, ten < 0, one >= 0 that ends it
  uint64_t frames = platform::headless::last_picture().presents;
  EXPECT_EQ(frames, 19u);  // a frame after each test but the last of each wait
}

// The scripted sync, with Escape pressed on its fifth call (inside the hold).
int16_t sync_quitting_in_hold() {
  if (sync_calls == 4) host::quit_flag = true;
  return scripted_sync();
}

TEST_F(Sequencer, QuitDuringTheHoldEndsTheSequence) {
  EXPECT_EQ(run("switch_off", false, -1, sync_quitting_in_hold), "s1@39 switch_off");  // no more
  EXPECT_EQ(sync_calls, 5);
}

TEST_F(Sequencer, QuitDuringTheSwitchOffSkipsTheHold) {
  EXPECT_EQ(run("switch_off", false, 1), "s1@39 switch_off");
  EXPECT_EQ(sync_calls, 0);
}

}  // namespace
