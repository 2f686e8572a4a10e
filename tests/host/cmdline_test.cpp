// cmdline_test.cpp -- the one-letter command line.
#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"

namespace {

struct Case {
  std::vector<const char*> args;
  bool valid;
  int start;
  bool loop, window;
};

TEST(CommandLine, FirstCharacterDecidesAndLaterArgumentsWin) {
  const Case cases[] = {
      {{}, true, 0, false, false},
      {{"W"}, true, 0, false, true},
      {{"window"}, true, 0, false, true},
      {{"-w"}, false, 0, false, false},
      {{"/w"}, false, 0, false, false},
      {{""}, false, 0, false, false},
      {{"2", "F", "L"}, true, 3, true, false},
      {{"3", "5"}, true, 18, false, false},
      {{"4"}, true, 15, false, false},
      {{"u"}, true, 20, false, false},
      {{"U", "l", "w", "f"}, true, 20, true, false},
      {{"2", "x", "W"}, false, 3, false, true},
      {{"1"}, false, 0, false, false},
  };
  for (const Case& c : cases) {
    host::start_index = 0;
    host::loop_flag = host::window_mode = false;
    std::vector<const char*> argv = {"zentrovia"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string label;
    for (const char* a : c.args) label += std::string("[") + a + "]";
    EXPECT_EQ(host::parse_command_line(static_cast<int>(argv.size()), argv.data()), c.valid) << label;
    if (!c.valid) continue;
    EXPECT_EQ(host::start_index, c.start) << label;
    EXPECT_EQ(host::loop_flag, c.loop) << label;
    EXPECT_EQ(host::window_mode, c.window) << label;
  }
  host::start_index = 0;
  host::loop_flag = host::window_mode = false;
}

TEST(CommandLine, OptionListTextIsExact) {
  EXPECT_STREQ(host::kOptionListCaption, "Zentrovia++ - Invalid Parameter(s)");
  EXPECT_STREQ(host::kOptionListText,
               "Parameter List:\n\n2: Logo\n3: Zozid Oduzidi\n4: Vector Part II\n5: End Scrolling\n\n"
               "U: Hidden Part\n\nL: Looping\n\nW: Window Mode\nF: Fullscreen Mode\n");
}

}  // namespace
