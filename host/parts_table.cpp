// parts_table.cpp -- the demo in playing order: song, start order, mode and part of each row.
// Row 7 holds until the music's
// next section; with looping, row 17 goes back to row 0.
#include "host/sequencer.h"
#include "parts/parts.h"

namespace host {

const PartEntry parts_table[kPartRows] = {
    {0, 0, 320, 400, parts::intro_part, false, -1},             //  0 intro
    {0, 12, 320, 200, parts::vector_a_part, false, -1},         //  1 vector scene over a picture
    {0, 13, 320, 200, parts::flash_anim_part, false, -1},       //  2 flash animation
    {0, 14, 320, 400, parts::logo_part, false, -1},             //  3 logo
    {1, 0, 320, 400, parts::polyhedra_part, false, -1},         //  4 translucent polyhedra
    {1, 15, 320, 200, parts::dot_tunnel_part, false, -1},       //  5 dot tunnel
    {1, 20, 320, 200, parts::mirror_planes_part, false, -1},    //  6 mirrored planes
    {1, 39, 320, 400, parts::switch_off_part, true, -1},        //  7 picture switch-off
    {1, 42, 320, 200, parts::landscape_scroller_part, false, -1},//  8 landscape scroller
    {1, 47, 320, 200, parts::lens_rotozoom_part, false, -1},    //  9 reveal, lens, rotozoomer
    {1, 62, 320, 200, parts::plasma_part, false, -1},           // 10 interleaved plasma
    {1, 77, 320, 200, parts::bouncing_dots_part, false, -1},    // 11 bouncing dots
    {1, 88, 320, 200, parts::lattice_scroller_part, false, -1}, // 12 lattice scroller
    {1, 94, 320, 200, parts::terrain_part, false, -1},          // 13 terrain flight
    {1, 98, 320, 400, parts::bulge_part, false, -1},            // 14 sliding and bulging picture
    {0, 18, 320, 400, parts::vector_city_part, false, -1},      // 15 vector city
    {0, 25, 320, 400, parts::picture_show_part, false, -1},     // 16 picture show
    {0, 28, 320, 400, parts::credit_screens_part, false, 0},    // 17 credit screens
    {0, 43, 640, 350, parts::end_scroller_part, false, -1},     // 18 end scroller
    {2, 0, 0, 0, nullptr, false, -1},                           // 19 end of the normal run
    {0, 70, 320, 400, parts::hidden_part, false, -1},           // 20 hidden part
    {2, 0, 0, 0, nullptr, false, -1},                           // 21 end marker
};

}  // namespace host
