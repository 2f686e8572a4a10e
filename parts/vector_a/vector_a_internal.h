// vector_a_internal.h -- the stages of the vector scene over a picture, for its tests and
// benchmarks.
#pragma once

namespace parts::vector_a {

// Engine reset, scene "U2A" with its palette patch, background taken; false: no scene.
bool set_up();
// Scene palette into the palette port; letterboxed projection; display cleared; FOV 0.
void start_view();
// One picture: the background, then the scene as the stream left it.
void draw_frame();

}  // namespace parts::vector_a
