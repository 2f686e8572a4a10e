// cmdline.cpp -- the one-letter command line: start row, looping, window or full-screen.
#include "host/host.h"

namespace host {

const char kOptionListText[] =
    "Parameter List:\n\n2: Logo\n3: Zozid Oduzidi\n4: Vector Part II\n5: End Scrolling\n\n"
    "U: Hidden Part\n\nL: Looping\n\nW: Window Mode\nF: Fullscreen Mode\n";
const char kOptionListCaption[] = "Zentrovia++ - Invalid Parameter(s)";

// Each argument counts by its first character alone; later ones override earlier ones.
bool parse_command_line(int argc, const char* const* argv) {
  bool valid = true;
  for (int i = 1; i < argc; i++) {
    switch (argv[i][0]) {
      case '2': start_index = 3; break;
      case '3': start_index = 8; break;
      case '4': start_index = 15; break;
      case '5': start_index = 18; break;
      case 'U': case 'u': start_index = 20; break;
      case 'L': case 'l': loop_flag = true; break;
      case 'W': case 'w': window_mode = true; break;
      case 'F': case 'f': window_mode = false; break;
      default: valid = false; break;
    }
  }
  return valid;
}

}  // namespace host
