// parts.h -- the entry function of every demo part, one per row of the parts table. Each takes
// and returns nothing, runs its own frame loop and returns when its stretch of music is over
// or at once when host::quit_flag is set.
#pragma once

namespace parts {

void intro_part();              // row 0: title pages and landscape credits
void vector_a_part();           // row 1: vector scene over a background picture
void flash_anim_part();         // row 2: run-length animation with white flash
void logo_part();               // row 3: logo
void polyhedra_part();          // row 4: bouncing translucent polyhedra
void dot_tunnel_part();         // row 5: dot tunnel
void mirror_planes_part();      // row 6: mirrored planes, gratings, picture slide-in
void switch_off_part();         // row 7: picture switch-off
void landscape_scroller_part(); // row 8: landscape scroller
void lens_rotozoom_part();      // row 9: picture reveal, glass lens, rotozoomer
void plasma_part();             // row 10: interleaved plasma and plasma cube
void bouncing_dots_part();      // row 11: bouncing dots over a floor
void lattice_scroller_part();   // row 12: lattice text scroller
void terrain_part();            // row 13: flight over a height-mapped landscape
void bulge_part();              // row 14: sliding and bulging picture
void vector_city_part();        // row 15: vector city scene
void picture_show_part();       // row 16: picture show
void credit_screens_part();     // row 17: credit screens
void end_scroller_part();       // row 18: end scroller
void hidden_part();             // row 20: hidden part star field

}  // namespace parts
