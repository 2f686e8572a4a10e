// gen_lattice_scroller.cpp -- the lattice scroller's data (row 12): palette, background, text
// and the three phases' cell pixel sets. Painters in tools/forge/lattice_scroller/.
#include "tools/forge/forge.h"
#include "tools/forge/lattice_scroller/lattice_scroller.h"

namespace forge {

// Writes lattice_scroller_lattice_palette.bin, lattice_scroller_lattice_background.bin,
// lattice_scroller_lattice_text.bin, lattice_cells_N.bin.
void gen_lattice_scroller() {
  Bytes picture, palette, sets[lattice_scroller::kPhases];
  lattice_scroller::paint_background(&picture, &palette);
  write_file("lattice_scroller_lattice_palette.bin", palette);
  write_file("lattice_scroller_lattice_background.bin", picture);
  write_file("lattice_scroller_lattice_text.bin", lattice_scroller::set_text());
  lattice_scroller::build_cells(sets);
  write_file("lattice_scroller_lattice_cells_0.bin", sets[0]);
  write_file("lattice_scroller_lattice_cells_1.bin", sets[1]);
  write_file("lattice_scroller_lattice_cells_2.bin", sets[2]);
}

}  // namespace forge
