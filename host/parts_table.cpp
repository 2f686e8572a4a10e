// parts_table.cpp -- the demo in playing order: song, start order, mode and part of each row.
// Rows whose part is not built yet run host::placeholder_part.
#include "host/sequencer.h"
#include "parts/parts.h"

namespace host {

const PartEntry parts_table[kPartRows] = {
    {0, 0, 320, 400, parts::intro_part},  //  0 intro
    {0, 12, 320, 200, parts::vector_a_part},   //  1 vector scene over a picture
    {0, 13, 320, 200, parts::flash_anim_part},  //  2 flash animation
    {0, 14, 320, 400, parts::logo_part},  //  3 logo
    {1, 0, 320, 400, placeholder_part},    //  4 translucent polyhedra
    {1, 15, 320, 200, placeholder_part},   //  5 dot tunnel
    {1, 20, 320, 200, placeholder_part},   //  6 mirrored planes
    {1, 39, 320, 400, placeholder_part},   //  7 picture switch-off
    {1, 42, 320, 200, placeholder_part},   //  8 landscape scroller
    {1, 47, 320, 200, placeholder_part},   //  9 reveal, lens, rotozoomer
    {1, 62, 320, 200, placeholder_part},   // 10 interleaved plasma
    {1, 77, 320, 200, placeholder_part},   // 11 bouncing dots
    {1, 88, 320, 200, placeholder_part},   // 12 lattice scroller
    {1, 94, 320, 200, placeholder_part},   // 13 terrain flight
    {1, 98, 320, 400, placeholder_part},   // 14 sliding and bulging picture
    {0, 18, 320, 400, parts::vector_city_part},   // 15 vector city
    {0, 25, 320, 400, placeholder_part},   // 16 picture show
    {0, 28, 320, 400, placeholder_part},   // 17 credit screens
    {0, 43, 640, 350, placeholder_part},   // 18 end scroller
    {2, 0, 0, 0, nullptr},                 // 19 end of the normal run
    {0, 70, 320, 400, placeholder_part},   // 20 hidden part
    {2, 0, 0, 0, nullptr},                 // 21 end marker
};

}  // namespace host
