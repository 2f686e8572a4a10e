// parts.h -- the parts table the program plays, and the entry function of every demo part, one
// per row of it. Each entry takes and returns nothing, runs its own frame loop and returns when
// its stretch of music is over or at once when host::quit_flag is set.
#pragma once
#include "host/sequencer.h"

namespace parts {

// The whole sequence in playing order (parts_table.cpp).
extern const host::PartsTable parts_table;

void intro_part();               // title pages and landscape credits
void vector_a_part();            // vector scene over a background picture
void flash_anim_part();          // run-length animation with white flash
void logo_part();                // logo
void polyhedra_part();           // bouncing translucent polyhedra
void dot_tunnel_part();          // dot tunnel
void mirror_planes_part();       // mirrored planes, gratings, picture slide-in
void switch_off_part();          // picture switch-off
void landscape_scroller_part();  // landscape scroller
void lens_rotozoom_part();       // picture reveal, glass lens, rotozoomer
void plasma_part();              // interleaved plasma and plasma cube
void bouncing_dots_part();       // bouncing dots over a floor
void lattice_scroller_part();    // lattice text scroller
void terrain_part();             // flight over a height-mapped landscape
void bulge_part();               // sliding and bulging picture
void vector_city_part();         // vector city scene
void picture_show_part();        // picture show
void credit_screens_part();      // credit screens
void end_scroller_part();        // end scroller
void hidden_part();              // hidden part star field

}  // namespace parts
