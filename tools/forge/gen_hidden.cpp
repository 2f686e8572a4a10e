// gen_hidden.cpp -- hidden_text_pages.bin, the two text pages of the Hidden Part (row 20;
// painter in tools/forge/hidden/).
#include "tools/forge/forge.h"
#include "tools/forge/hidden/hidden.h"

namespace forge {

void gen_hidden() { write_file("hidden_text_pages.bin", hidden::paint_hidden_text_pages()); }

}  // namespace forge
