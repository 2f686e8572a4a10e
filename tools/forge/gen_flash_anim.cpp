// gen_flash_anim.cpp -- the flash animation's palette and run-length stream. Painter in
// tools/forge/flash_anim/.
#include "tools/forge/flash_anim/flash_anim.h"
#include "tools/forge/forge.h"

namespace forge {

// Writes anim_*.bin.
void gen_flash_anim() {
  Bytes anim_palette, anim_stream;
  flash_anim::render_animation(&anim_palette, &anim_stream);
  write_file("flash_anim_palette.bin", anim_palette);
  write_file("flash_anim_stream.bin", anim_stream);
}

}  // namespace forge
