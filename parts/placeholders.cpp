// placeholders.cpp -- the parts not built yet: each shows its row number for two seconds.
// A part's own folder replaces its line here.
#include "host/sequencer.h"
#include "parts/parts.h"

namespace parts {

}  // namespace parts
