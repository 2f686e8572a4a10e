// vector_a_internal.h -- the stages of the vector scene over a picture, for its tests and
// benchmarks.
#pragma once

namespace parts {

// Engine reset, scene "U2A" with its palette patch, background taken; false: no scene.
bool vector_a_set_up();
// Scene palette into the palette port; letterboxed projection; display cleared; FOV 0.
void vector_a_start_view();
// One picture: the background, then the scene as the stream left it.
void vector_a_draw_frame();

}  // namespace parts
