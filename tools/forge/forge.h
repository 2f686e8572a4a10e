// forge.h -- the asset generator: every authored piece of the demo's data, made from source
// in this folder, deterministically. Each generator writes its files below the output folder
// with forge::write_file; the same command always writes the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace forge {

using Bytes = std::vector<uint8_t>;

// Writes bytes to <output folder>/<path> (path below data/, such as "files/U2A.001").
void write_file(const char* path, const Bytes& bytes);
// The same for a named file of the asset store: pads with zeros (bytes its reader skips) or
// fails the forge when the content is longer than the manifest's size for that name.
void write_named_file(const char* name, Bytes bytes);
// Size the manifest gives a named file; -1 for an unknown name.
int32_t named_file_size(const char* name);
// Stops the forge with a message (a generator found its own output invalid).
[[noreturn]] void fail(const char* what);

// ---- generators, one per asset family; each in its own gen_<part>.cpp
void gen_songs();               // song0.tvk, song1.tvk
void gen_end_scroller();        // end_scroller_font.bin, files/endscrol.txt
void gen_intro();               // intro landscape, palette and font
void gen_flash_anim();          // flash_anim_palette.bin, flash_anim_stream.bin
void gen_logo();                // logo_picture.bin
void gen_vector_a();            // the U2A scene and its picture
void gen_vector_city();         // the U2E scene
void gen_terrain();             // the height-map flight: maps, palette, path
void gen_bulge();               // bulge_stretch_picture.bin
Bytes paint_stretch_picture();  // its lava lamp, also seen small on the credit screens
void gen_lens_rotozoom();       // hall picture, glass lens tables, lens and roto paths
void gen_plasma();              // plasma_cube_blend_weights.bin
void gen_landscape_scroller();  // landscape, text band and plot tables
void gen_mirror_planes();       // quarter pictures, palette tables, troll.up
void gen_polyhedra();           // polyhedra_drop_board_picture.bin
void gen_dot_tunnel();          // dot_tunnel_path_a/b.bin, dot_tunnel_ring_shapes.bin
void gen_lattice_scroller();    // lattice palette, background, text and cells
void gen_picture_show();        // picture_show_picture.bin
void gen_credit_screens();      // credit_screens_font.bin, credit_screens_pictures.bin
void gen_hidden();              // hidden_text_pages.bin
void gen_icon();                // icon_64.rgba (the window), icons/*.png (the desktop)

}  // namespace forge
