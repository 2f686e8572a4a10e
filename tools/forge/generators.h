// generators.h -- the forge's table of generators, the counterpart of the parts table: one row
// per part with authored data, named after the part's folder (tools/forge/gen_<part>.cpp defines
// forge::gen_<part>(), which writes data/<part>_*.bin and the part's named files), in the parts
// table's order; then the data that belongs to no one part: songs (song0.tvk, song1.tvk) and
// icon (icon_64.rgba for the window, icons/ for the desktop). The forge runs every row; a new part
// with data adds one row here.
#pragma once

#define ZV_GENERATORS(X) \
  X(intro)               \
  X(vector_a)            \
  X(flash_anim)          \
  X(logo)                \
  X(polyhedra)           \
  X(dot_tunnel)          \
  X(mirror_planes)       \
  X(landscape_scroller)  \
  X(lens_rotozoom)       \
  X(plasma)              \
  X(lattice_scroller)    \
  X(terrain)             \
  X(bulge)               \
  X(vector_city)         \
  X(picture_show)        \
  X(credit_screens)      \
  X(end_scroller)        \
  X(hidden)              \
  X(songs)               \
  X(icon)

namespace forge {

#define ZV_DECLARE_GENERATOR(name) void gen_##name();
ZV_GENERATORS(ZV_DECLARE_GENERATOR)
#undef ZV_DECLARE_GENERATOR

}  // namespace forge
