// gen_lens_rotozoom.cpp -- the row 9 data: the picture, the glass lens tables, both paths.
// Painter and models in tools/forge/lens_rotozoom/.
#include "tools/forge/forge.h"
#include "tools/forge/lens_rotozoom/lens_rotozoom.h"

namespace forge {

// Writes lens_rotozoom_lens_picture.bin, lens_{rim,band,core,restore}_table.bin,
// lens_rotozoom_lens_path.bin, lens_rotozoom_roto_path.bin.
void gen_lens_rotozoom() {
  write_file("lens_rotozoom_lens_picture.bin", lens_rotozoom::paint_hall());
  lens_rotozoom::LensTables t = lens_rotozoom::model_glass();
  Bytes path = lens_rotozoom::plan_lens_path();
  lens_rotozoom::check_lens_trail(t, path);
  write_file("lens_rotozoom_lens_rim_table.bin", t.rim);
  write_file("lens_rotozoom_lens_band_table.bin", t.band);
  write_file("lens_rotozoom_lens_core_table.bin", t.core);
  write_file("lens_rotozoom_lens_restore_table.bin", t.restore);
  write_file("lens_rotozoom_lens_path.bin", path);
  write_file("lens_rotozoom_roto_path.bin", lens_rotozoom::plan_roto_path());
}

}  // namespace forge
