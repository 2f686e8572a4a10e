// gen_picture_show.cpp -- picture_show_picture.bin, the closing picture of row 16 (painter in
// tools/forge/picture_show/).
#include "tools/forge/forge.h"
#include "tools/forge/picture_show/picture_show.h"

namespace forge {

void gen_picture_show() { write_file("picture_show_picture.bin", picture_show::paint_dawn()); }

}  // namespace forge
