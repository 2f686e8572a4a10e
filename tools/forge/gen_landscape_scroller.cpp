// gen_landscape_scroller.cpp -- the landscape scroller's data (row 8): picture, palette, text
// band and plot tables. Painters in tools/forge/landscape_scroller/.
#include "tools/forge/forge.h"
#include "tools/forge/landscape_scroller/landscape_scroller.h"

namespace forge {

// Writes landscape_scroller_vuori_picture.bin, landscape_scroller_vuori_palette.bin,
// landscape_scroller_vuori_text.bin, landscape_scroller_vuori_plot_tables.bin.
void gen_landscape_scroller() {
  Bytes picture, palette;
  landscape_scroller::paint_landscape(&picture, &palette);
  write_file("landscape_scroller_vuori_picture.bin", picture);
  write_file("landscape_scroller_vuori_palette.bin", palette);
  write_file("landscape_scroller_vuori_text.bin", landscape_scroller::render_text());
  write_file("landscape_scroller_vuori_plot_tables.bin", landscape_scroller::build_plot_tables());
}

}  // namespace forge
