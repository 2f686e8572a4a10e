// gen_intro.cpp -- the intro's data: its landscape, palette and font. Painters in
// tools/forge/intro/.
#include "tools/forge/forge.h"
#include "tools/forge/intro/intro.h"

namespace forge {

// Writes intro_*.bin.
void gen_intro() {
  Bytes landscape, palette;
  intro::paint_landscape(&landscape, &palette);
  write_file("intro_landscape.bin", landscape);
  write_file("intro_palette.bin", palette);
  write_file("intro_font.bin", intro::rasterise_font());
}

}  // namespace forge
