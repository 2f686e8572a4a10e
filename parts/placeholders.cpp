// placeholders.cpp -- the parts not built yet: each shows its row number for two seconds.
// A part's own folder replaces its line here.
#include "host/sequencer.h"
#include "parts/parts.h"

namespace parts {

void bouncing_dots_part() { host::placeholder_part(); }

void lattice_scroller_part() { host::placeholder_part(); }

void picture_show_part() { host::placeholder_part(); }

void credit_screens_part() { host::placeholder_part(); }

void end_scroller_part() { host::placeholder_part(); }

void hidden_part() { host::placeholder_part(); }

}  // namespace parts
