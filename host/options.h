// options.h -- what the command line asks of a run: parsed once into this record and handed
// down to the program run and the sequencer, which read it and nothing else.
#pragma once
#include <cstdint>

namespace host {

struct Options {
  int32_t start_row = 0;  // the row of the parts table where the sequence begins
  bool loop = false;      // play the sequence endlessly
  bool window = false;    // a normal resizable window instead of full-screen
};

}  // namespace host
