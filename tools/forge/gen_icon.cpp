// gen_icon.cpp -- the program's icon, from the logo's art: raw RGBA for the window and PNGs for
// the desktop. Painter in tools/forge/icon/.
#include <string>

#include "tools/forge/forge.h"
#include "tools/forge/icon/icon.h"

namespace forge {

// Writes icon_64.rgba and icons/zentrovia_{64,128,256}.png.
void gen_icon() {
  for (int size : icon::kSizes) {
    Bytes rgba = icon::paint(size);
    if (size == icon::kWindowSize) write_file("icon_64.rgba", rgba);
    write_file(("icons/zentrovia_" + std::to_string(size) + ".png").c_str(),
               icon::encode_png(rgba, size));
  }
}

}  // namespace forge
