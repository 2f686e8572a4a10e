// placeholders.cpp -- the parts not built yet: each shows its row number for two seconds.
// A part's own folder replaces its line here.
#include "host/sequencer.h"
#include "parts/parts.h"

namespace parts {

void polyhedra_part() { host::placeholder_part(); }

void dot_tunnel_part() { host::placeholder_part(); }

void mirror_planes_part() { host::placeholder_part(); }

void switch_off_part() { host::placeholder_part(); }

void landscape_scroller_part() { host::placeholder_part(); }

void bouncing_dots_part() { host::placeholder_part(); }

void lattice_scroller_part() { host::placeholder_part(); }

void picture_show_part() { host::placeholder_part(); }

void credit_screens_part() { host::placeholder_part(); }

void end_scroller_part() { host::placeholder_part(); }

void hidden_part() { host::placeholder_part(); }

}  // namespace parts
