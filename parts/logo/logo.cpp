// logo.cpp -- the demo's logo comes out of white over 129 frames and stays for the next
// part.
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "parts/logo/logo_internal.h"
#include "parts/parts.h"

namespace parts::logo {

// ---------------------------------------------------------------------------------------------
// Constants, types and globals
// ---------------------------------------------------------------------------------------------

constexpr int kRows = 400, kWidth = 320;

struct LogoState {
  uint8_t logo_palette[768];  // the picture's own palette
  uint8_t logo_fade[768];     // working palette
};
static LogoState state;

}  // namespace parts::logo

namespace parts {

// The part: white palette, the picture into display memory, then the fade to its own colours.
void logo_part() {
  using namespace logo;
  host::DisplayState& d = host::display;
  LogoState& s = state;
  const uint8_t* picture = DATA_BLOB(logo_picture_bin).bytes;
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  fx::wait_frames(kPreRoll, fx::OnQuit::finish);  // the part always runs to its end
  host::dac_set_write_index(0);
  for (int i = 0; i < 256 * 3; i++) host::dac_write(63);
  fx::present_picture_from_white(picture, kRows, kWidth, s.logo_palette, s.logo_fade, kFadedEntries,
                                 kFadeSteps);
  fx::set_palette_block(s.logo_palette, 0, kFadedEntries);
}

}  // namespace parts
