// main.cpp -- the demo's process entry: fill the asset store, then run the program over the
// parts table.
#include "assets/assets.h"
#include "host/host.h"
#include "parts/parts.h"

int main(int argc, char** argv) {
  host::open_standard_files();  // before anything opens a file: see there
  assets::register_builtin_files();
  return host::run_command_line(argc, argv, parts::parts_table);
}
