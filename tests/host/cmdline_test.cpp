// cmdline_test.cpp -- the one-letter command line over the parts table's keys.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host.h"
#include "parts/parts.h"

namespace {

struct Case {
  std::vector<const char*> args;
  bool valid;
  const char* start;  // the row's name
  bool loop, window;
};

TEST(CommandLine, FirstCharacterDecidesAndLaterArgumentsWin) {
  const Case cases[] = {
      {{}, true, "intro", false, false},
      {{"W"}, true, "intro", false, true},
      {{"window"}, true, "intro", false, true},
      {{"-w"}, false, "intro", false, false},
      {{"/w"}, false, "intro", false, false},
      {{""}, false, "intro", false, false},
      {{"2", "F", "L"}, true, "logo", true, false},
      {{"3", "5"}, true, "end_scroller", false, false},
      {{"4"}, true, "vector_city", false, false},
      {{"u"}, true, "hidden", false, false},
      {{"U", "l", "w", "f"}, true, "hidden", true, false},
      {{"2", "x", "W"}, false, "logo", false, true},
      {{"1"}, false, "intro", false, false},
  };
  for (const Case& c : cases) {
    host::Options options;
    std::vector<const char*> argv = {"zentrovia"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string label;
    for (const char* a : c.args) label += std::string("[") + a + "]";
    EXPECT_EQ(host::parse_command_line(static_cast<int>(argv.size()), argv.data(),
                                       parts::parts_table, &options),
              c.valid)
        << label;
    if (!c.valid) continue;
    EXPECT_EQ(options.start_row, host::row_named(parts::parts_table, c.start)) << label;
    EXPECT_EQ(options.loop, c.loop) << label;
    EXPECT_EQ(options.window, c.window) << label;
  }
}

// The rows with keys, a blank line between the normal run and the hidden part.
TEST(CommandLine, OptionListTextIsExact) {
  EXPECT_STREQ(host::kOptionListCaption, "Zentrovia++ - Invalid Parameter(s)");
  EXPECT_STREQ(
      host::option_list_text(parts::parts_table),
      "Parameter List:\n\n2: Logo\n3: Zozid Oduzidi\n4: Vector Part II\n5: End Scrolling\n\n"
      "U: Hidden Part\n\nL: Looping\n\nW: Window Mode\nF: Fullscreen Mode\n");
  // After the list on stdout: what a user at a terminal needs besides the options.
  for (const char* needed :
       {"Escape", "Alt+Enter", "F11", "--version", "SDL_AUDIODRIVER", "zentrovia-capture"})
    EXPECT_NE(std::strstr(host::kOptionListNotes, needed), nullptr) << needed;
}

// Keys and names come from the table it is given: a key starts its row, a name finds it.
TEST(CommandLine, KeysAndNamesComeFromTheTable) {
  const host::PartEntry rows[] = {
      {"first", 0, nullptr, 0, 0, 320, 200, nullptr, false, -1},
      {"second", 'Q', "Second", 0, 5, 320, 200, nullptr, false, -1},
      {"end", 0, nullptr, 2, 0, 0, 0, nullptr, false, -1},
      {"third", '7', "Third", 1, 0, 320, 200, nullptr, false, -1},
      {"end", 0, nullptr, 2, 0, 0, 0, nullptr, false, -1},
  };
  const char* argv[] = {"zentrovia", "q"};
  host::Options options;
  EXPECT_TRUE(host::parse_command_line(2, argv, rows, &options));
  EXPECT_EQ(options.start_row, 1);
  argv[1] = "2";  // the demo's logo key is not this table's
  EXPECT_FALSE(host::parse_command_line(2, argv, rows, &options));
  EXPECT_STREQ(host::option_list_text(rows),
               "Parameter List:\n\nQ: Second\n\n7: Third\n\nL: Looping\n\nW: Window Mode\n"
               "F: Fullscreen Mode\n");
  EXPECT_EQ(host::row_named(rows, "third"), 3);
  EXPECT_EQ(host::row_named(rows, "end"), 2);
  EXPECT_EQ(host::row_named(rows, "fourth"), -1);
  EXPECT_EQ(host::row_named(parts::parts_table, "hidden"), 20);
}

}  // namespace
