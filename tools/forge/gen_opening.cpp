// gen_opening.cpp -- the opening's data: intro landscape, palette and font (row 0), the flash
// animation (row 2) and the logo picture (row 3). Painters in tools/forge/opening/.
#include "tools/forge/forge.h"
#include "tools/forge/opening/opening.h"

namespace forge {

// Writes intro_*.bin, anim_*.bin and logo_picture.bin.
void gen_opening() {
  Bytes landscape, palette;
  opening::paint_landscape(&landscape, &palette);
  write_file("intro_landscape.bin", landscape);
  write_file("intro_palette.bin", palette);
  write_file("intro_font.bin", opening::rasterise_font());
  Bytes anim_palette, anim_stream;
  opening::render_animation(&anim_palette, &anim_stream);
  write_file("anim_palette.bin", anim_palette);
  write_file("anim_stream.bin", anim_stream);
  write_file("logo_picture.bin", opening::paint_logo());
}

}  // namespace forge
