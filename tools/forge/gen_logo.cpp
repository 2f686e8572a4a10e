// gen_logo.cpp -- the logo picture. Painter in tools/forge/logo/.
#include "tools/forge/forge.h"
#include "tools/forge/logo/logo.h"

namespace forge {

// Writes logo_picture.bin.
void gen_logo() { write_file("logo_picture.bin", logo::paint_logo()); }

}  // namespace forge
