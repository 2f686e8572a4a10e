// parts_table.cpp -- the demo in playing order: each row's name (its folder in parts/), the
// command-line key that starts the sequence there, the song and start order, the mode and the
// part. The landscape scroller's row waits after its part until the music's next section; with
// looping, the credit screens go back to the intro.
#include "parts/parts.h"

namespace parts {

// Columns: name, key and its line in the option list, song, start order, width, height, entry,
// hold_after, loop_to. An end marker (width 0) ends a run of the sequence.
static const host::PartEntry kRows[] = {
    {"intro", 0, nullptr, 0, 0, 320, 400, intro_part, false, -1},
    {"vector_a", 0, nullptr, 0, 12, 320, 200, vector_a_part, false, -1},
    {"flash_anim", 0, nullptr, 0, 13, 320, 200, flash_anim_part, false, -1},
    {"logo", '2', "Logo", 0, 14, 320, 400, logo_part, false, -1},
    {"polyhedra", 0, nullptr, 1, 0, 320, 400, polyhedra_part, false, -1},
    {"dot_tunnel", 0, nullptr, 1, 15, 320, 200, dot_tunnel_part, false, -1},
    {"mirror_planes", 0, nullptr, 1, 20, 320, 200, mirror_planes_part, false, -1},
    {"switch_off", 0, nullptr, 1, 39, 320, 400, switch_off_part, true, -1},
    {"landscape_scroller", '3', "Zozid Oduzidi", 1, 42, 320, 200, landscape_scroller_part, false,
     -1},
    {"lens_rotozoom", 0, nullptr, 1, 47, 320, 200, lens_rotozoom_part, false, -1},
    {"plasma", 0, nullptr, 1, 62, 320, 200, plasma_part, false, -1},
    {"bouncing_dots", 0, nullptr, 1, 77, 320, 200, bouncing_dots_part, false, -1},
    {"lattice_scroller", 0, nullptr, 1, 88, 320, 200, lattice_scroller_part, false, -1},
    {"terrain", 0, nullptr, 1, 94, 320, 200, terrain_part, false, -1},
    {"bulge", 0, nullptr, 1, 98, 320, 400, bulge_part, false, -1},
    {"vector_city", '4', "Vector Part II", 0, 18, 320, 400, vector_city_part, false, -1},
    {"picture_show", 0, nullptr, 0, 25, 320, 400, picture_show_part, false, -1},
    {"credit_screens", 0, nullptr, 0, 28, 320, 400, credit_screens_part, false, 0},
    {"end_scroller", '5', "End Scrolling", 0, 43, 640, 350, end_scroller_part, false, -1},
    {"end", 0, nullptr, 2, 0, 0, 0, nullptr, false, -1},  // the end of the normal run
    {"hidden", 'U', "Hidden Part", 0, 70, 320, 400, hidden_part, false, -1},
    {"end", 0, nullptr, 2, 0, 0, 0, nullptr, false, -1},
};

const host::PartsTable parts_table = kRows;

}  // namespace parts
